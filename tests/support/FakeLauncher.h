#pragma once

#include "seams/ProgramLauncher.h"

#include <QList>
#include <QPointer>
#include <QTimer>

// Records each program the system starts and answers, from the event loop as the real launcher does,
// with a prepared result (finished, exit code 0, unless told otherwise). A run can be held open until
// the test ends it.
class FakeLauncher : public ProgramLauncher {
public:
    struct Call {
        QString program;
        ParameterLine parameter;
        int tipo;
        QString logFile;
    };

    void Start_Program(const QString& NomeSW, const ParameterLine& Parameter, int tipo, const QString& outputFile,
                       QObject* receiver, Ended ended) override {
        calls.append({NomeSW, Parameter, tipo, outputFile});
        if (holdRuns) {
            held.append({QPointer<QObject>(receiver), std::move(ended)});
            return;
        }
        QTimer::singleShot(0, receiver, [ended = std::move(ended), answer = result] { ended(answer); });
    }

    int waitLimitMs() const override { return limitMs; }

    // Ends every held run with the prepared result, each whose receiver is still there.
    void endHeldRuns() {
        const QList<HeldRun> runs = std::exchange(held, {});
        for (const HeldRun& run : runs) {
            if (run.receiver)
                run.ended(result);
        }
    }

    QList<Call> calls;
    LaunchResult result{LaunchResult::Outcome::Finished, 0, false, QString()};
    bool holdRuns = false;
    int limitMs = 150000;

private:
    struct HeldRun {
        QPointer<QObject> receiver;
        Ended ended;
    };
    QList<HeldRun> held;
};
