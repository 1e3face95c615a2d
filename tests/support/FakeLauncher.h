#pragma once

#include "seams/ProgramLauncher.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QTimer>

// Records each program the system starts and answers, from the event loop as the real launcher does,
// with a prepared result (finished, exit code 0, unless told otherwise). A run can be held open until
// the test ends it, passes its wait limit or it is stopped. Each run gets the next process id from
// nextProcessId; the processes that processBegan knows are those in running, which a held run joins
// while it lasts.
class FakeLauncher : public ProgramLauncher {
public:
    struct Call {
        QString program;
        ParameterLine parameter;
        int tipo;
        QString logFile;
    };

    void Start_Program(const QString& NomeSW, const ParameterLine& Parameter, int tipo, const QString& outputFile,
                       QObject* receiver, LaunchWatch watch) override {
        calls.append({NomeSW, Parameter, tipo, outputFile});
        const qint64 processId = nextProcessId++;
        const bool starts = result.outcome != LaunchResult::Outcome::NotStarted;
        if (holdRuns) {
            if (starts)
                running.insert(processId, processId * 10);
            held.append({QPointer<QObject>(receiver), std::move(watch), processId});
            if (starts)
                QTimer::singleShot(0, receiver, [this, processId] { tellStarted(processId); });
            return;
        }
        QTimer::singleShot(0, receiver, [watch = std::move(watch), answer = result, starts, processId] {
            if (starts && watch.started)
                watch.started(processId);
            watch.ended(answer);
        });
    }

    void stopProgram(QObject* receiver) override {
        stops.append(receiver);
        for (qsizetype i = 0; i < held.size(); ++i) {
            if (held.at(i).receiver == receiver) {
                HeldRun run = held.takeAt(i);
                running.remove(run.processId);
                LaunchResult stopped{LaunchResult::Outcome::Finished, 0, true, QString(), true};
                QTimer::singleShot(0, receiver, [ended = std::move(run.watch.ended), stopped] { ended(stopped); });
                return;
            }
        }
    }

    std::optional<qint64> processBegan(qint64 processId) override {
        if (const auto found = running.constFind(processId); found != running.constEnd())
            return *found;
        return std::nullopt;
    }

    int waitLimitMs() const override { return limitMs; }

    // Ends every held run with the prepared result, each whose receiver is still there.
    void endHeldRuns() {
        const QList<HeldRun> runs = std::exchange(held, {});
        for (const HeldRun& run : runs) {
            running.remove(run.processId);
            if (run.receiver)
                run.watch.ended(result);
        }
    }

    // Tells every held run that its wait limit has passed, as the real launcher does each time it passes.
    void passLimit() {
        const QList<HeldRun> runs = held;
        for (const HeldRun& run : runs) {
            if (!run.receiver)
                continue;
            if (run.watch.limitPassed) {
                run.watch.limitPassed();
                continue;
            }
            // A watch without it is given up with the program left running.
            held.removeIf([&run](const HeldRun& other) { return other.processId == run.processId; });
            run.watch.ended({LaunchResult::Outcome::StillRunning, 0, false, QString()});
        }
    }

    QList<Call> calls;
    LaunchResult result{LaunchResult::Outcome::Finished, 0, false, QString()};
    bool holdRuns = false;
    int limitMs = 150000;
    qint64 nextProcessId = 4201;
    // The processes that run, by id, with when each began.
    QMap<qint64, qint64> running;
    // The receivers whose program was to be stopped, in order.
    QList<QObject*> stops;

private:
    struct HeldRun {
        QPointer<QObject> receiver;
        LaunchWatch watch;
        qint64 processId;
    };

    void tellStarted(qint64 processId) {
        for (const HeldRun& run : std::as_const(held)) {
            if (run.processId == processId && run.receiver && run.watch.started)
                run.watch.started(processId);
        }
    }

    QList<HeldRun> held;
};
