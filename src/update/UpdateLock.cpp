#include "update/UpdateLock.h"

#include "base/FileNames.h"
#include "base/XmlReading.h"
#include "lang/TextIndex.h"
#include "seams/ProgramLauncher.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QFile>
#include <QXmlStreamWriter>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <sys/file.h>
#endif

namespace {

// The record is a few lines; anything longer is no record of this system's.
constexpr qint64 RecordLimit = qint64(16) * 1024;

const QString RootName = QStringLiteral("update");
const QString ConfigurationName = QStringLiteral("configuration");
const QString ProcessName = QStringLiteral("process");
const QString ProcessBeganName = QStringLiteral("processbegan");
const QString HolderName = QStringLiteral("holder");
const QString SinceName = QStringLiteral("since");

// The lock file beneath PROJECTS, made when it is missing; a link in its place is refused.
Result<std::unique_ptr<QFile>> openLockFile(const DirHandle& projects) {
    const QString name(UpdateLock::FileName);
    if (projects.kind(name) == DirHandle::Kind::Missing) {
        // Another program may make it at the same moment: then the one it made is opened.
        (void)projects.openFile(name, DirHandle::Access::WriteNew);
    }
    return projects.openFile(name, DirHandle::Access::Read);
}

// Locks the whole file for this open file alone, without waiting.
bool tryLock(QFile& file) {
#ifdef Q_OS_WIN
    OVERLAPPED whole{};
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole);
#else
    return ::flock(file.handle(), LOCK_EX | LOCK_NB) == 0;
#endif
}

// The record beneath PROJECTS; nothing when there is none or it cannot be read as one.
std::optional<UpdateLock::Record> readRecord(const DirHandle& projects) {
    const QString name(UpdateLock::RecordName);
    if (projects.kind(name) == DirHandle::Kind::Missing)
        return std::nullopt;
    const Result<QByteArray> bytes = projects.readFile(name, RecordLimit);
    if (!bytes)
        return std::nullopt;
    return UpdateLock::recordOf(*bytes);
}

// Whether the updater a record names still runs: the same process, not another that got its id.
bool recordedUpdaterRuns(const UpdateLock::Record& record, ProgramLauncher& launcher) {
    if (record.processId <= 0)
        return false;
    const std::optional<qint64> began = launcher.processBegan(record.processId);
    if (!began)
        return false;
    // Where the system does not tell when it began, a process of that id counts as the updater.
    return *began == 0 || record.processBegan == 0 || *began == record.processBegan;
}

Failure alreadyRunning(const Workspace& ws, const UpdateLock::Record& record) {
    const qint64 process = record.processId > 0 ? record.processId : record.holder;
    return refusal(ws.text(TextIndex::UpdaterAlreadyRunning)
                       .arg(shownName(record.configuration))
                       .arg(process)
                       .arg(record.since.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
}

} // namespace

UpdateLock::UpdateLock(DirHandle projects, std::unique_ptr<QFile> file, ProgramLauncher& launcher, Record record)
    : m_projects(std::move(projects))
    , m_file(std::move(file))
    , m_launcher(launcher)
    , m_record(std::move(record)) {}

// Closing the file lets the lock go.
UpdateLock::~UpdateLock() = default;

Result<std::unique_ptr<UpdateLock>> UpdateLock::take(const Workspace& ws, ProgramLauncher& launcher,
                                                     const QDateTime& now) {
    Result<DirHandle> projects = DirHandle::openProjects(ws);
    if (!projects)
        return projects.failure();
    Result<std::unique_ptr<QFile>> file = openLockFile(*projects);
    if (!file)
        return file.failure();
    const bool locked = tryLock(**file);
    const std::optional<Record> earlier = readRecord(*projects);
    if (!locked) {
        if (earlier)
            return alreadyRunning(ws, *earlier);
        return refusal(ws.text(TextIndex::UpdaterBeingStarted));
    }
    // The lock was free: an updater recorded before may still run, left by a configurator that was
    // killed or that stopped waiting for it. One that has gone leaves its record to be taken over.
    if (earlier && recordedUpdaterRuns(*earlier, launcher))
        return alreadyRunning(ws, *earlier);

    Record record;
    record.configuration = ws.Project_Name;
    record.holder = QCoreApplication::applicationPid();
    record.since = now;
    std::unique_ptr<UpdateLock> lock(
        new UpdateLock(std::move(projects).value(), std::move(file).value(), launcher, std::move(record)));
    if (Result<void> saved = lock->save(); !saved)
        return saved.failure();
    return lock;
}

Result<void> UpdateLock::save() {
    return m_projects.saveFile(QString(RecordName), document(m_record));
}

Result<void> UpdateLock::recordUpdater(qint64 processId) {
    m_record.processId = processId;
    m_record.processBegan = m_launcher.processBegan(processId).value_or(0);
    return save();
}

void UpdateLock::updaterEnded() {
    // Only the holder of the lock writes the record; going, it is no updater's any more.
    (void)m_projects.removeTree(QString(RecordName));
    m_record.processId = 0;
}

QByteArray UpdateLock::document(const Record& record) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartElement(RootName);
    xml.writeTextElement(ConfigurationName, record.configuration);
    xml.writeTextElement(ProcessName, QString::number(record.processId));
    xml.writeTextElement(ProcessBeganName, QString::number(record.processBegan));
    xml.writeTextElement(HolderName, QString::number(record.holder));
    xml.writeTextElement(SinceName, record.since.toString(Qt::ISODate));
    xml.writeEndElement();
    return bytes;
}

std::optional<UpdateLock::Record> UpdateLock::recordOf(const QByteArray& document) {
    const Result<XmlReading> xml = XmlReading::fromBytes(document);
    if (!xml || xml->root().isNull() || !XmlReading::hasName(xml->root(), RootName))
        return std::nullopt;
    const auto number = [&xml](const QString& name) {
        bool ok = false;
        const qint64 value = xml->text({name}).value_or(QString()).toLongLong(&ok);
        return ok && value > 0 ? value : 0;
    };
    Record record;
    record.configuration = xml->text({ConfigurationName}).value_or(QString());
    record.processId = number(ProcessName);
    record.processBegan = number(ProcessBeganName);
    record.holder = number(HolderName);
    record.since = QDateTime::fromString(xml->text({SinceName}).value_or(QString()), Qt::ISODate);
    return record;
}
