#include "cli/CliContext.h"

#include "app/Configurations.h"

#include <QFileDevice>

CliContext::CliContext(QIODevice* standardOutput, QIODevice* standardError, const CliSeams& givenSeams,
                       const QString& ownDir)
    : out(standardOutput)
    , err(standardError)
    , seams(givenSeams)
    , programDir(ownDir)
    , m_standardOutput(standardOutput) {
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
}

void CliContext::writeRaw(const QByteArray& bytes) {
    out.flush();
    m_standardOutput->write(bytes);
    // A file (standard output) keeps the bytes in its own buffer until it is flushed.
    if (auto* file = qobject_cast<QFileDevice*>(m_standardOutput))
        file->flush();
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
