#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

// What an updater is given: the parameter line as one text, which is the native command line on
// Windows, and the same tokens one by one, which are the program's arguments elsewhere (no shell is
// involved, and a quoted path is one argument without its quotes).
struct ParameterLine {
    QString text;
    QStringList arguments;
};

// How a launch ended.
struct LaunchResult {
    enum class Outcome {
        NotStarted,   // the program could not be started; errorText says why
        Finished,     // the program ended; exitCode holds its code
        StillRunning, // the wait stopped at its limit; the program goes on running
    };
    Outcome outcome = Outcome::NotStarted;
    int exitCode = 0;
    bool crashed = false;
    QString errorText; // the system's own words, for a program that did not start
};

// Seam: the one way in which the configurator starts another program. It starts a program, watches
// it from the event loop and says how it ended; what the run means is the caller's.
class ProgramLauncher {
public:
    using Ended = std::function<void(const LaunchResult& result)>;

    virtual ~ProgramLauncher() = default;

    // Starts the program NomeSW with the parameters and returns at once. ended is called once, later,
    // from the calling thread's event loop: when the program ends, when it cannot be started, or when
    // the wait limit has passed (the program is then left running). tipo 0 shows the program's window,
    // any other value hides it where the platform can. The program's output and errors are appended
    // to outputFile, or discarded when it is empty; they never reach the configurator's own streams.
    // When receiver is destroyed first, ended is never called and the program is left running.
    virtual void Start_Program(const QString& NomeSW, const ParameterLine& Parameter, int tipo,
                               const QString& outputFile, QObject* receiver, Ended ended) = 0;

    // How long a run is waited for, in milliseconds.
    virtual int waitLimitMs() const = 0;
};

// Starts the program as its own process and watches it through its signals and a timer, so the
// windows go on working while it runs. A program that is still running when the wait stops is left
// running, also after the configurator exits.
class QProcessLauncher : public ProgramLauncher {
public:
    static constexpr int DefaultWaitLimitMs = 150000;

    // The wait limit is a test seam; the configurator always waits 150 s.
    explicit QProcessLauncher(int waitLimitMs = DefaultWaitLimitMs);

    void Start_Program(const QString& NomeSW, const ParameterLine& Parameter, int tipo, const QString& outputFile,
                       QObject* receiver, Ended ended) override;
    int waitLimitMs() const override { return m_waitLimitMs; }

private:
    int m_waitLimitMs;
};
