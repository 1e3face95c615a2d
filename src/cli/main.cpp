#include "app/RealCoreServices.h"
#include "cli/CliContext.h"
#include "cli/RunCli.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Fabricator"));

    QFile standardOutput;
    QFile standardError;
    (void)standardOutput.open(stdout, QIODevice::WriteOnly);
    (void)standardError.open(stderr, QIODevice::WriteOnly);
    RealCoreServices real;
    CliContext context(&standardOutput, &standardError,
                       CliSeams{real.launcher, real.echoClient, real.clock, real.httpGet},
                       QCoreApplication::applicationDirPath());
    return runCli(context, QCoreApplication::arguments().mid(1));
}
