#include "cli/CliContext.h"

#include "app/Configurations.h"

#include <QFileInfo>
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
    err << text << Qt::endl;
    return status;
}

int CliContext::usageError(const QString& problem, const QString& usage) {
    err << problem << Qt::endl << usage << Qt::endl;
    return Exit::Usage;
}

bool CliContext::openConfiguration(const QString& name) {
    if (!Configurations::isSafeName(name) || !QFileInfo(ws.projectPath(name)).isDir())
        return false;
    Configurations::open(ws, name);
    return true;
}
