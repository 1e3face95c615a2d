#pragma once

#include "seams/ProgramLauncher.h"

#include <QList>

// Records each program the system starts and answers with a prepared result (finished, exit code 0,
// unless told otherwise).
class FakeLauncher : public ProgramLauncher {
public:
    struct Call {
        QString program;
        ParameterLine parameter;
        int tipo;
        QString logFile;
    };

    LaunchResult Start_Program(const QString& NomeSW, const ParameterLine& Parameter, int tipo,
                               const QString& logFile) override {
        calls.append({NomeSW, Parameter, tipo, logFile});
        return result;
    }

    QList<Call> calls;
    LaunchResult result{LaunchResult::Outcome::Finished, 0, false, QString()};
};
