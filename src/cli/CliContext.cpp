#include "cli/CliContext.h"

#include <QFileInfo>
#include <algorithm>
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
    err << text << Qt::endl;
    return status;
}

int CliContext::usageError(const QString& problem, const QString& usage) {
    err << problem << Qt::endl << usage << Qt::endl;
    return Exit::Usage;
}

bool CliContext::openConfiguration(const QString& name) {
    const bool leadsElsewhere =
        name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        std::any_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
    if (leadsElsewhere || !QFileInfo(ws.projectPath(name)).isDir())
        return false;
    ws.Project_Name = name;
    ws.Project_Dir = ws.projectPath(name);
    ws.Set_Files();
    return true;
}
