#pragma once

#include <QString>
#include <QStringList>

class QProcess;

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
    QString errorText;
};

// The one line that says how a run ended (empty for a program that did not start).
QString launchResultLine(const LaunchResult& result);
// The error text for a program that could not be started: it names the program.
QString launchFailureText(const QString& program, const LaunchResult& result);

// Seam: the one way in which the configurator starts another program.
class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    // Starts the program NomeSW with the parameters and waits for it to end, for at most the wait
    // limit. tipo 0 shows the program's window, any other value hides it where the platform can.
    // The program's output and errors are appended to the update log logFile (see UpdateLog), or
    // discarded when it is empty; they never reach the configurator's own streams.
    virtual LaunchResult Start_Program(const QString& NomeSW, const ParameterLine& Parameter, int tipo,
                                       const QString& logFile) = 0;
};

// Starts the program without waiting on it and polls its exit state every 10 ms. While it waits, the
// windows may repaint but take no user input. A program that is still running when the wait stops
// is left running, also after the configurator exits.
class QProcessLauncher : public ProgramLauncher {
public:
    static constexpr int DefaultWaitLimitMs = 150000;
    static constexpr int PollIntervalMs = 10;

    // The wait limit is a test seam; the configurator always waits 150 s.
    explicit QProcessLauncher(int waitLimitMs = DefaultWaitLimitMs);
    ~QProcessLauncher() override;

    LaunchResult Start_Program(const QString& NomeSW, const ParameterLine& Parameter, int tipo,
                               const QString& logFile) override;

    int waitLimitMs() const { return m_waitLimitMs; }

private:
    void releaseFinished();
    LaunchResult run(const QString& NomeSW, const ParameterLine& Parameter, int tipo, const QString& logFile);

    int m_waitLimitMs;
    // Programs the wait gave up on. A QProcess kills its program when it is destroyed, so these are
    // only destroyed once their program has ended.
    QList<QProcess*> m_abandoned;
};
