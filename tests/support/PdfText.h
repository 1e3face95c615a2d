#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <optional>

// The text of a PDF file as pdftotext reads it, in reading order with the layout kept, so that a
// label and its value stay on one line; nothing when pdftotext is not installed.
namespace PdfText {

inline bool available() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

inline std::optional<QString> of(const QString& pdfPath) {
    if (!available())
        return std::nullopt;
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                                QStringLiteral("UTF-8"), pdfPath, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text with every run of blanks made one blank, so that a check does not depend on the columns.
inline QString simplified(const QString& text) {
    QString result;
    for (const QString& line : text.split(QLatin1Char('\n')))
        result += line.simplified() + QLatin1Char('\n');
    return result;
}

} // namespace PdfText
