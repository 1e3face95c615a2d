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

// page: only that page (1 the first); 0 for the whole document.
inline std::optional<QString> of(const QString& pdfPath, int page = 0) {
    if (!available())
        return std::nullopt;
    QStringList arguments = {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    QProcess process;
    process.start(QStringLiteral("pdftotext"), arguments << pdfPath << QStringLiteral("-"));
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The number of pages as pdfinfo reads it; -1 when it cannot.
inline int pages(const QString& pdfPath) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdfPath});
    if (!info.waitForFinished(30000))
        return -1;
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

// The text with every run of blanks made one blank, so that a check does not depend on the columns.
inline QString simplified(const QString& text) {
    QString result;
    for (const QString& line : text.split(QLatin1Char('\n')))
        result += line.simplified() + QLatin1Char('\n');
    return result;
}

} // namespace PdfText
