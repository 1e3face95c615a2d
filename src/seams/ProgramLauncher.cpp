#include "seams/ProgramLauncher.h"

#include <QPointer>
#include <QProcess>
#include <QTimer>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QFile>
#include <cerrno>
#include <csignal>
#endif

namespace {

// Programs the wait gave up on. A QProcess kills its program when it is destroyed, so these are kept
// until their program has ended, and on purpose never freed while it runs, also when the configurator
// exits: the programs go on.
QList<QProcess*>& keptRunning() {
    static auto* processes = new QList<QProcess*>;
    return *processes;
}

void releaseFinished() {
    QList<QProcess*>& kept = keptRunning();
    for (auto it = kept.begin(); it != kept.end();) {
        QProcess* process = *it;
        if (process->state() == QProcess::NotRunning || process->waitForFinished(0)) {
            delete process;
            it = kept.erase(it);
        } else {
            ++it;
        }
    }
}

void configure(QProcess* process, const QString& NomeSW, const ParameterLine& Parameter, int tipo,
               const QString& outputFile) {
    process->setProgram(NomeSW);
#ifdef Q_OS_WIN
    process->setNativeArguments(Parameter.text);
    process->setCreateProcessArgumentsModifier([tipo](QProcess::CreateProcessArguments* args) {
        // QProcess starts a console program without a window when the starting program has no
        // console, as the configurator has none: a shown updater gets a console of its own, as a start
        // from the shell gives it, and writes there. Started from a console (fabricator-cli), it shares
        // that one.
        if (tipo == 0 && (args->flags & CREATE_NO_WINDOW)) {
            args->flags = (args->flags & ~DWORD(CREATE_NO_WINDOW)) | CREATE_NEW_CONSOLE;
            args->startupInfo->dwFlags &= ~DWORD(STARTF_USESTDHANDLES);
        }
        if (tipo != 0)
            args->flags |= CREATE_NO_WINDOW; // a console updater runs without one
        // A windowed updater shows its window, or starts hidden.
        args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        args->startupInfo->wShowWindow = tipo == 0 ? SW_SHOWNORMAL : SW_HIDE;
    });
#else
    Q_UNUSED(tipo); // there is no window to hide here
    process->setArguments(Parameter.arguments);
#endif
    // No pipes or terminals of the configurator's: the updater must be able to outlive it.
    process->setStandardInputFile(QProcess::nullDevice());
    const QString output = outputFile.isEmpty() ? QProcess::nullDevice() : outputFile;
    process->setStandardOutputFile(output, QIODevice::Append);
#ifdef Q_OS_WIN
    // Qt for Windows opens a file of output for writing and moves to its end once, without
    // FILE_APPEND_DATA: a second opening for the error output would write over the output. The error
    // output goes through the output's own handle instead.
    process->setProcessChannelMode(QProcess::MergedChannels);
#else
    process->setStandardErrorFile(output, QIODevice::Append);
#endif
}

// One watched run, owned by the receiver: it goes with it. The process has no parent, so that it can
// outlive both.
class Watch : public QObject {
public:
    Watch(QProcess* process, int waitLimitMs, QObject* receiver, LaunchWatch watch)
        : QObject(receiver)
        , m_process(process)
        , m_watch(std::move(watch)) {
        // Told from the event loop, as everything else: the start may be told from within start().
        m_startedLater.setSingleShot(true);
        connect(&m_startedLater, &QTimer::timeout, this, [this] { tellStarted(); });
        connect(process, &QProcess::started, this, [this] {
            m_processId = m_process->processId();
            m_startedLater.start(0);
        });
        connect(process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
            LaunchResult result;
            result.outcome = LaunchResult::Outcome::Finished;
            result.exitCode = exitCode;
            result.crashed = status == QProcess::CrashExit;
            result.stopped = m_stopping;
            end(result, true);
        });
        connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            // A crash also ends in finished; only a start that failed ends here.
            if (error != QProcess::FailedToStart)
                return;
            LaunchResult result;
            result.errorText = m_process->errorString();
            end(result, true);
        });
        // A coarse timer may end the wait up to 5 % early: the updater gets its whole time.
        m_limit.setTimerType(Qt::PreciseTimer);
        connect(&m_limit, &QTimer::timeout, this, [this] { limitPassed(); });
        m_limit.start(waitLimitMs);
        // Told once, always from the event loop, even when the start failed within start(); the watch
        // is done then. Destroyed with the receiver before that, it tells nothing.
        m_tell.setSingleShot(true);
        connect(&m_tell, &QTimer::timeout, this, [this] {
            tellStarted(); // a start is told before the end
            const LaunchWatch::Ended tell = std::move(m_watch.ended);
            const LaunchResult result = m_result;
            deleteLater();
            tell(result);
        });
    }

    ~Watch() override {
        // The receiver went before the run ended: the program goes on, unwatched.
        if (m_process)
            keepRunning();
    }

    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    // Ends the program at once; finished follows.
    void stop() {
        if (!m_process || m_process->state() == QProcess::NotRunning)
            return;
        m_stopping = true;
        m_process->kill();
    }

private:
    void keepRunning() {
        m_process->disconnect(this);
        keptRunning().append(m_process);
        m_process = nullptr;
    }

    void tellStarted() {
        if (m_processId <= 0 || m_startedTold)
            return;
        m_startedTold = true;
        if (m_watch.started)
            m_watch.started(m_processId);
    }

    void limitPassed() {
        if (!m_process)
            return;
        if (!m_watch.limitPassed) {
            m_limit.stop();
            LaunchResult result;
            result.outcome = LaunchResult::Outcome::StillRunning;
            end(result, false);
            return;
        }
        // The timer goes on: the watch is told again after each further limit.
        tellStarted();
        m_watch.limitPassed(); // may destroy the receiver, and this watch with it
    }

    void end(const LaunchResult& result, bool processEnded) {
        if (!m_process)
            return;
        m_limit.stop();
        if (processEnded) {
            m_process->disconnect(this);
            m_process->deleteLater();
            m_process = nullptr;
        } else {
            keepRunning();
        }
        m_result = result;
        m_tell.start(0);
    }

    QProcess* m_process;
    LaunchWatch m_watch;
    qint64 m_processId = 0;
    bool m_startedTold = false;
    bool m_stopping = false;
    QTimer m_startedLater;
    QTimer m_limit;
    QTimer m_tell;
    LaunchResult m_result;
};

// The receiver's watch, if it has one.
Watch* watchOf(const QObject* receiver) {
    for (QObject* child : receiver->children()) {
        if (auto* watch = dynamic_cast<Watch*>(child))
            return watch;
    }
    return nullptr;
}

} // namespace

QProcessLauncher::QProcessLauncher(int waitLimitMs)
    : m_waitLimitMs(waitLimitMs) {}

void QProcessLauncher::Start_Program(const QString& NomeSW, const ParameterLine& Parameter, int tipo,
                                     const QString& outputFile, QObject* receiver, LaunchWatch watch) {
    releaseFinished();
    auto* process = new QProcess;
    configure(process, NomeSW, Parameter, tipo, outputFile);
    new Watch(process, m_waitLimitMs, receiver, std::move(watch));
    process->start();
}

void QProcessLauncher::stopProgram(QObject* receiver) {
    if (Watch* watch = watchOf(receiver))
        watch->stop();
}

std::optional<qint64> QProcessLauncher::processBegan(qint64 processId) {
    if (processId <= 0)
        return std::nullopt;
#ifdef Q_OS_WIN
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(processId));
    if (!process) {
        // A process of another user may be there without this one being let in.
        if (GetLastError() == ERROR_ACCESS_DENIED)
            return 0;
        return std::nullopt;
    }
    DWORD exitCode = 0;
    const bool running = GetExitCodeProcess(process, &exitCode) && exitCode == STILL_ACTIVE;
    FILETIME created{};
    FILETIME exited{};
    FILETIME kernel{};
    FILETIME user{};
    qint64 began = 0;
    if (running && GetProcessTimes(process, &created, &exited, &kernel, &user))
        began = qint64((quint64(created.dwHighDateTime) << 32) | created.dwLowDateTime);
    CloseHandle(process);
    if (!running)
        return std::nullopt;
    return began;
#elif defined(Q_OS_LINUX)
    // The 22nd field of its stat: the clock ticks from the system's start to the process's. A process
    // that has ended but is not yet reaped (a zombie) is gone.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(processId));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = stat.read(4096);
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return 0;
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    if (fields.isEmpty() || fields.first() == "Z" || fields.first() == "X")
        return std::nullopt;
    return fields.size() > 19 ? fields.at(19).toLongLong() : 0;
#else
    if (::kill(pid_t(processId), 0) == 0 || errno == EPERM)
        return 0;
    return std::nullopt;
#endif
}
