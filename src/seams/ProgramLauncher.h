#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <type_traits>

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
    QString errorText;    // the system's own words, for a program that did not start
    bool stopped = false; // Finished because stopProgram ended it
};

// What the watch of a started program tells, each from the calling thread's event loop.
struct LaunchWatch {
    using Ended = std::function<void(const LaunchResult& result)>;

    // A watch that is told only the end (the program is given up at the first limit); not explicit, so
    // that a plain function stands for it.
    template <class Function>
    requires std::is_invocable_v<Function&, const LaunchResult&> LaunchWatch(Function whenEnded)
        : ended(std::move(whenEnded)) {}

    // Once, when the program runs, with its process id.
    std::function<void(qint64 processId)> started;
    // Each time another wait limit has passed with the program still running; the watch goes on. Without
    // it, the watch ends at the first limit with StillRunning and leaves the program running.
    std::function<void()> limitPassed;
    // Once, last: the program ended, could not be started, or was given up at the limit.
    Ended ended;
};

// Seam: the one way in which the configurator starts another program, stops it and asks after it. It
// starts a program, watches it from the event loop and says how it ended; what the run means is the
// caller's.
class ProgramLauncher {
public:
    using Ended = LaunchWatch::Ended;

    virtual ~ProgramLauncher() = default;

    // Starts the program NomeSW with the parameters and returns at once; the watch is told, later, from
    // the calling thread's event loop, when the program runs, each time the wait limit passes and how it
    // ended. tipo 0 shows the program's window, any other value hides it where the platform can. The
    // program's output and errors are appended to outputFile, or discarded when it is empty; they never
    // reach the configurator's own streams. When receiver is destroyed first, the watch is told nothing
    // more and the program is left running.
    virtual void Start_Program(const QString& NomeSW, const ParameterLine& Parameter, int tipo,
                               const QString& outputFile, QObject* receiver, LaunchWatch watch) = 0;

    // Ends the program started for receiver at once, if it still runs; its watch then tells the end,
    // with stopped set.
    virtual void stopProgram(QObject* receiver) = 0;

    // When the process with this id began, in the system's own measure (comparable only with another
    // answer of this function, so that a process id used again by another program is told apart);
    // nothing when no such process runs. A process that runs but whose beginning cannot be read gives 0.
    virtual std::optional<qint64> processBegan(qint64 processId) = 0;

    // How long a run is waited for before the watch is told that the limit has passed, in milliseconds.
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
                       QObject* receiver, LaunchWatch watch) override;
    void stopProgram(QObject* receiver) override;
    std::optional<qint64> processBegan(qint64 processId) override;
    int waitLimitMs() const override { return m_waitLimitMs; }

private:
    int m_waitLimitMs;
};
