#pragma once

#include "base/Result.h"
#include "workspace/DirHandle.h"

#include <QDateTime>
#include <QString>

#include <memory>

class ProgramLauncher;
class QFile;
struct Workspace;

// One updater at a time in a workspace, across processes and for every configuration: whoever starts
// an updater holds the workspace's update lock, the file PROJECTS/.update.lock locked with flock(2)
// (LockFileEx on Windows) and held open for as long as its updater runs. Beside it, PROJECTS/.update.xml
// records the updater's process (its id and when it began, as the system tells it), the configuration
// and when the run began. The lock goes with the process that holds it; the record stays while its
// updater runs, so that an updater outlives a configurator that was killed or stopped waiting, and
// still keeps every other one away. A record whose updater has gone is taken over.
//
// The lock is not the writers' lock (WorkspaceLock): no step waits for it; a second updater is refused
// at once.
class UpdateLock {
public:
    static constexpr QLatin1StringView FileName{".update.lock"};
    static constexpr QLatin1StringView RecordName{".update.xml"};

    // What the record holds.
    struct Record {
        QString configuration;
        qint64 processId = 0;    // the updater's; 0 until it runs
        qint64 processBegan = 0; // when it began, as ProgramLauncher::processBegan tells it
        qint64 holder = 0;       // the process that started it
        QDateTime since;         // when the run began
    };

    // Takes the lock for the open configuration, whose run begins now. Refused while another updater of
    // the workspace runs or is being started, naming the configuration, the process and when it began.
    static Result<std::unique_ptr<UpdateLock>> take(const Workspace& ws, ProgramLauncher& launcher,
                                                    const QDateTime& now);

    // Lets the lock go; the record stays, since an updater recorded may still run (updaterEnded removes
    // it).
    ~UpdateLock();
    UpdateLock(const UpdateLock&) = delete;
    UpdateLock& operator=(const UpdateLock&) = delete;

    // The updater runs as processId: the record says so from now on.
    Result<void> recordUpdater(qint64 processId);
    // The updater has ended, or never started: the record goes. The lock is let go when this goes.
    void updaterEnded();

    const Record& record() const { return m_record; }

    // The record's contents, and the record a document holds (nothing for one that is no record).
    static QByteArray document(const Record& record);
    static std::optional<Record> recordOf(const QByteArray& document);

private:
    UpdateLock(DirHandle projects, std::unique_ptr<QFile> file, ProgramLauncher& launcher, Record record);
    Result<void> save();

    DirHandle m_projects;
    std::unique_ptr<QFile> m_file; // held open and locked
    ProgramLauncher& m_launcher;
    Record m_record;
};
