#include "cli/CliContext.h"

#include "app/Configurations.h"

#include <cstdio>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

CliContext::CliContext() {
    (void)m_stdout.open(stdout, QIODevice::WriteOnly);
    (void)m_stderr.open(stderr, QIODevice::WriteOnly);
    out.setDevice(&m_stdout);
    err.setDevice(&m_stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
}

void CliContext::writeRaw(const QByteArray& bytes) {
    out.flush();
#ifdef Q_OS_WIN
    // The C runtime writes stdout in text mode there, which would turn each "\r\n" of a language file
    // into "\r\r\n": the bytes go out in binary mode.
    m_stdout.flush();
    const int textMode = _setmode(_fileno(stdout), _O_BINARY);
#endif
    m_stdout.write(bytes);
    m_stdout.flush();
#ifdef Q_OS_WIN
    if (textMode != -1)
        _setmode(_fileno(stdout), textMode);
#endif
}

int CliContext::refuse(int textIndex) {
    return fail(Exit::Refused, ws.text(textIndex));
}

int CliContext::fail(int status, const QString& text) {
    if (!configuration.isEmpty())
        err << configuration << QStringLiteral(": ");
    err << text << Qt::endl;
    return status;
}

int CliContext::fail(const Failure& failure) {
    return fail(failure.kind == Failure::Kind::Refused ? Exit::Refused : Exit::IoError, failure.text);
}

int CliContext::usageError(const QString& problem, const QString& usage) {
    err << problem << Qt::endl << (help.isEmpty() ? usage : help) << Qt::endl;
    return Exit::Usage;
}

bool CliContext::openConfiguration(const QString& name) {
    configuration = name;
    if (!Configurations::isConfiguration(ws.Projects_Dir, name))
        return false;
    Configurations::open(ws, name);
    return true;
}
