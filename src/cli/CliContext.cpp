#include "cli/CliContext.h"

#include "base/Console.h"
#include "cli/TerminalText.h"

#include <QFile>

#include "base/FileNames.h"
#include "lang/TextIndex.h"
#include "workspace/Configurations.h"

#include <QFileDevice>

#ifdef Q_OS_WIN
#include <QFile>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#endif

CliContext::CliContext(QIODevice* standardOutput, QIODevice* standardError, const CliSeams& givenSeams,
                       const QString& ownDir)
    : m_safeOutput(TerminalText::safeDevice(standardOutput))
    , m_safeError(TerminalText::safeDevice(standardError))
    , out(m_safeOutput.get())
    , err(m_safeError.get())
    , seams(givenSeams)
    , programDir(ownDir)
    , m_standardOutput(standardOutput) {
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
}

bool CliContext::standardOutputGone() {
    out.flush();
    const auto* file = qobject_cast<QFile*>(m_standardOutput);
    if (!file || file->handle() < 0)
        return false;
#ifdef Q_OS_WIN
    // There the system tells it only by a write that fails.
    return out.status() == QTextStream::WriteFailed;
#else
    return outputReaderGone(file->handle());
#endif
}

void CliContext::writeRaw(const QByteArray& bytes) {
    out.flush();
#ifdef Q_OS_WIN
    // The C runtime writes stdout in text mode there, which would turn each "\r\n" of a language file
    // into "\r\r\n": the bytes go out in binary mode.
    auto* console = qobject_cast<QFile*>(m_standardOutput);
    const bool onStdout = console && console->handle() == _fileno(stdout);
    if (onStdout)
        console->flush();
    const int textMode = onStdout ? _setmode(_fileno(stdout), _O_BINARY) : -1;
#endif
    m_standardOutput->write(TerminalText::safe(bytes, true));
    // A file (standard output) keeps the bytes in its own buffer until it is flushed.
    if (auto* file = qobject_cast<QFileDevice*>(m_standardOutput))
        file->flush();
#ifdef Q_OS_WIN
    if (textMode != -1)
        _setmode(_fileno(stdout), textMode);
#endif
}

int CliContext::refuse(int textIndex) {
    return fail(refusal(ws.text(textIndex)));
}

int CliContext::fail(const Failure& failure) {
    if (!configuration.isEmpty())
        err << shownName(configuration) << QStringLiteral(": ");
    err << failure.text << Qt::endl;
    return failure.kind == Failure::Kind::Refused ? Exit::Refused : Exit::IoError;
}

void CliContext::warn(const QString& text) {
    err << QStringLiteral("warning: ") << text << Qt::endl;
}

int CliContext::usageError(const QString& problem) {
    err << problem << Qt::endl << help << Qt::endl;
    return Exit::Usage;
}

bool CliContext::openConfiguration(const QString& name) {
    configuration = name;
    if (!Configurations::isConfiguration(ws.Projects_Dir, name))
        return false;
    Configurations::open(ws, name);
    return true;
}

int CliContext::refuseConfiguration() {
    return refuse(Configurations::nameRuleRefusal(configuration).value_or(TextIndex::ProjectNotValid));
}
