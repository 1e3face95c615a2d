#include "cli/CliContext.h"

#include "app/Configurations.h"

#include <cstdio>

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
    m_stdout.write(bytes);
    m_stdout.flush();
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
