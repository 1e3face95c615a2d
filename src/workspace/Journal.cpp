#include "workspace/Journal.h"

#include "base/FileNames.h"
#include "workspace/Configurations.h"
#include "workspace/DirHandle.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>

namespace {

const QByteArray StagingState = "staging";
const QByteArray CommitState = "commit";
// The line that records the other directory, and the marks of an entry's directory.
const QByteArray OtherLine = "dir";
const QByteArray InProjects = "P";
const QByteArray InOther = "D";
// A line holds one path; a longer one is no line of a journal.
constexpr qint64 MaxLineBytes = qint64(64) * 1024;
// The most plain names an entry's relative path has: a configuration, its bin, a file in it.
constexpr qsizetype MaxParts = 3;

// A path as a journal line keeps it: the tab and line ends that separate its fields, and the escape
// itself, written as %XX.
QByteArray escaped(const QString& path) {
    QByteArray bytes = path.toUtf8();
    bytes.replace('%', "%25").replace('\t', "%09").replace('\n', "%0A").replace('\r', "%0D");
    return bytes;
}

// The path a field holds, when it is written as escaped() writes one: no other escape, no raw
// separator, UTF-8 throughout.
std::optional<QString> unescaped(QByteArrayView field) {
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        if (c == '\t' || c == '\r')
            return std::nullopt;
        if (c != '%')
            continue;
        const QByteArrayView code = field.sliced(i + 1, std::min<qsizetype>(2, field.size() - i - 1));
        if (code != "25" && code != "09" && code != "0A" && code != "0D")
            return std::nullopt;
        i += 2;
    }
    const QByteArray bytes = QByteArray::fromPercentEncoding(field.toByteArray());
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString path = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return path;
}

// Whether relative is a path a journal may name in root: one to MaxParts plain names (one in the
// other directory), none of them hidden.
bool isEntryPath(const QString& relative, Journal::Root root) {
    const QStringList parts = relative.split(QLatin1Char('/'));
    if (parts.size() > (root == Journal::Root::Projects ? MaxParts : 1))
        return false;
    return std::all_of(parts.cbegin(), parts.cend(), [](const QString& part) {
        return isPlainFileName(part) && !part.startsWith(QLatin1Char('.')) &&
               part.toUtf8().size() <= Configurations::MaxNameBytes;
    });
}

// Whether path may be the other directory of a journal: absolute, and written as clean as this
// program writes it.
bool isOtherPath(const QString& path) {
    return QDir::isAbsolutePath(path) && QDir::cleanPath(path) == path;
}

// One entry of a journal.
struct Entry {
    Journal::Root root;
    QString relative;
};

// A journal read line by line: what it says, and whether every line is one this program writes.
class JournalReading {
public:
    // Takes the next whole line, without its end; false once a line is not one of a journal.
    bool take(QByteArrayView line, Entry* entry) {
        ++m_line;
        if (line.size() > MaxLineBytes)
            return refuse(QStringLiteral("line %1 is longer than %2 KiB").arg(m_line).arg(MaxLineBytes / 1024));
        if (m_line == 1) {
            if (line != StagingState && line != CommitState)
                return refuse(QStringLiteral("it does not begin with its state"));
            state = line.toByteArray();
            return true;
        }
        const qsizetype tab = line.indexOf('\t');
        const QByteArrayView mark = tab < 0 ? line : line.first(tab);
        const std::optional<QString> path = tab < 0 ? std::nullopt : unescaped(line.sliced(tab + 1));
        if (mark == OtherLine && m_line == 2 && path && isOtherPath(*path)) {
            other = *path;
            return true;
        }
        const bool inOther = mark == InOther && other;
        if ((mark == InProjects || inOther) && path) {
            const Journal::Root root = inOther ? Journal::Root::Other : Journal::Root::Projects;
            if (isEntryPath(*path, root)) {
                if (entry)
                    *entry = Entry{root, *path};
                return true;
            }
            return refuse(
                QStringLiteral("line %1 names \"%2\", which is no entry of its own").arg(m_line).arg(shownName(*path)));
        }
        return refuse(QStringLiteral("line %1 is no line of a journal of this program").arg(m_line));
    }

    // The journal ends with rest, which has no line end: what a killed run was still writing. Only a
    // journal being staged is written so; a committed one is written whole before it counts.
    bool end(QByteArrayView rest) {
        if (rest.isEmpty())
            return true;
        if (m_line == 0 && StagingState.startsWith(rest)) {
            state = StagingState;
            return true;
        }
        if (state == StagingState && rest.size() <= MaxLineBytes)
            return true;
        return refuse(QStringLiteral("its last line has no end"));
    }

    // A journal that a killed run had only just made, with nothing in it.
    bool beganOnly() const { return m_line == 0; }

    QByteArray state = StagingState;
    std::optional<QString> other;
    QString problem;

private:
    bool refuse(const QString& why) {
        problem = why;
        return false;
    }
    int m_line = 0;
};

// Reads the journal from device line by line, giving each entry to visit; false, with the reading's
// problem, when it is not one this program wrote.
template <typename Visit>
bool readJournal(QIODevice& device, JournalReading& reading, Visit visit) {
    for (;;) {
        const QByteArray line = device.readLine(MaxLineBytes + 2);
        if (const auto* file = qobject_cast<const QFileDevice*>(&device);
            file && file->error() != QFileDevice::NoError) {
            reading.problem = QStringLiteral("it cannot be read: %1").arg(file->errorString());
            return false;
        }
        if (!line.endsWith('\n'))
            return line.size() > MaxLineBytes ? reading.take(line, nullptr) : reading.end(line);
        Entry entry{Journal::Root::Projects, QString()};
        if (!reading.take(QByteArrayView(line).chopped(1), &entry))
            return false;
        if (!entry.relative.isEmpty())
            visit(entry);
    }
}

QString parentOf(const QString& relative) {
    const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : relative.left(slash);
}

QString nameOf(const QString& relative) {
    return relative.mid(relative.lastIndexOf(QLatin1Char('/')) + 1);
}

// The directory that holds relative beneath dir (dir itself for a name of it).
Result<std::optional<DirHandle>> holderOf(const DirHandle& dir, const QString& relative) {
    const QString parent = parentOf(relative);
    if (parent.isEmpty())
        return std::optional<DirHandle>();
    Result<DirHandle> opened = dir.openDir(parent);
    if (!opened)
        return opened.failure();
    return std::optional<DirHandle>(std::move(opened).value());
}

// Puts the entry staged under relative in staging (a handle of the root's staging directory, or
// nothing when there is none left) in its place beneath root. One already in place (nothing left to
// move) is no failure, so that a journal can be completed more than once. A staged directory never
// replaces one that is there.
Result<void> putInPlace(const DirHandle* staging, const DirHandle& root, const QString& relative) {
    if (!staging)
        return succeeded();
    if (const QString parent = parentOf(relative);
        !parent.isEmpty() && staging->kind(parent) == DirHandle::Kind::Missing)
        return succeeded();
    const Result<std::optional<DirHandle>> from = holderOf(*staging, relative);
    if (!from)
        return from.failure();
    const DirHandle& fromDir = *from ? **from : *staging;
    const QString name = nameOf(relative);
    const DirHandle::Kind staged = fromDir.kind(name);
    if (staged == DirHandle::Kind::Missing)
        return succeeded();
    const Result<std::optional<DirHandle>> to = holderOf(root, relative);
    if (!to)
        return to.failure();
    const DirHandle& toDir = *to ? **to : root;
    if (staged == DirHandle::Kind::Dir && toDir.kind(name) != DirHandle::Kind::Missing)
        return ioFailure(
            QStringLiteral("Cannot rename \"%1\": \"%2\" exists")
                .arg(QDir::toNativeSeparators(fromDir.pathOf(name)), QDir::toNativeSeparators(toDir.pathOf(name))));
    return fromDir.rename(name, name, &toDir);
}

// The directory a journal staged for, its staging directory in it when there is one, and whether it
// can be reached at all.
struct Place {
    const DirHandle* root = nullptr;
    std::optional<DirHandle> opened; // the other directory, opened by its path
    std::optional<DirHandle> staging;
    bool reached = true;
};

Place placeOf(const DirHandle& projects, const std::optional<QString>& otherPath, const QString& stagingName,
              Journal::Root root) {
    Place place;
    if (root == Journal::Root::Projects || !otherPath) {
        place.root = &projects;
    } else {
        Result<DirHandle> other = DirHandle::open(*otherPath);
        if (!other) {
            // A directory that is gone holds nothing staged any more.
            place.reached = !QFileInfo(*otherPath).isSymLink() && !QFileInfo::exists(*otherPath);
            return place;
        }
        place.opened.emplace(std::move(other).value());
        place.root = &*place.opened;
    }
    if (place.root->kind(stagingName) != DirHandle::Kind::Missing) {
        Result<DirHandle> staging = place.root->openDir(stagingName);
        if (staging)
            place.staging.emplace(std::move(staging).value());
        else
            place.reached = false;
    }
    return place;
}

// Puts every entry of the journal in device in place, in order, each tried whatever became of the
// others; the first failure is returned, and inPlace, when given, tells of each entry.
Result<void> putAllInPlace(QIODevice& device, Place (&places)[2], QList<bool>* inPlace) {
    Result<void> first;
    JournalReading reading;
    const bool read = readJournal(device, reading, [&](const Entry& entry) {
        Place& place = places[entry.root == Journal::Root::Projects ? 0 : 1];
        Result<void> done = place.root && place.reached
                                ? putInPlace(place.staging ? &*place.staging : nullptr, *place.root, entry.relative)
                                : Result<void>(ioFailure(QStringLiteral("Cannot reach the directory of \"%1\"")
                                                             .arg(QDir::toNativeSeparators(entry.relative))));
        if (inPlace)
            inPlace->append(done.ok());
        if (first && !done)
            first = done;
    });
    if (!read && first)
        return ioFailure(reading.problem);
    return first;
}

Failure notWritten(const QFile& file) {
    return ioFailure(QCoreApplication::translate("SaveFile", "Cannot write \"%1\": %2")
                         .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
}

// Replaces the journal by one in the state commit with the same entries, copied a piece at a time:
// written beside it, flushed to the disk, then renamed over it in one step.
Result<void> markForCommit(const DirHandle& projects, const QString& name) {
    const Result<std::unique_ptr<QFile>> from = projects.openFile(name, DirHandle::Access::Read);
    if (!from)
        return from.failure();
    // A work entry of this process: what a killed run left of it goes at the next writer's start.
    const QString temporary = Configurations::workEntryName(QStringLiteral("building"));
    const Result<std::unique_ptr<QFile>> to = projects.openFile(temporary, DirHandle::Access::WriteNew);
    if (!to)
        return to.failure();
    Result<void> written = [&]() -> Result<void> {
        if (!(*from)->readLine(MaxLineBytes + 2).endsWith('\n'))
            return ioFailure(QStringLiteral("Cannot read \"%1\": it is no journal")
                                 .arg(QDir::toNativeSeparators((*from)->fileName())));
        if ((*to)->write(CommitState + '\n') < 0)
            return notWritten(**to);
        QByteArray piece;
        while (!(piece = (*from)->read(qint64(64) * 1024)).isEmpty()) {
            if ((*to)->write(piece) != piece.size())
                return notWritten(**to);
        }
        if ((*from)->error() != QFileDevice::NoError)
            return ioFailure(QCoreApplication::translate("BoundedRead", "Cannot read \"%1\": %2")
                                 .arg(QDir::toNativeSeparators((*from)->fileName()), (*from)->errorString()));
        return DirHandle::flushToDisk(**to);
    }();
    // Closed before the rename: Windows renames no file that is open.
    (*from)->close();
    (*to)->close();
    if (written)
        written = projects.rename(temporary, name);
    if (!written)
        (void)projects.removeTree(temporary);
    return written;
}

// Removes the staging directory of each place that has one.
void removeStaging(Place (&places)[2], const QString& stagingName) {
    for (Place& place : places) {
        place.staging.reset();
        if (place.root)
            (void)place.root->removeTree(stagingName);
    }
}

// What the journal name of PROJECTS says, when it is one this program wrote.
struct Read {
    std::optional<JournalReading> reading;
    QString problem;
};

Read check(const DirHandle& projects, const QString& name) {
    Read read;
    const Result<std::unique_ptr<QFile>> file = projects.openFile(name, DirHandle::Access::Read);
    if (!file) {
        read.problem = file.error();
        return read;
    }
    JournalReading reading;
    if (readJournal(**file, reading, [](const Entry&) {}))
        read.reading = reading;
    else
        read.problem = reading.problem;
    return read;
}

// The journals of this process that it could not complete itself: the next writer, this process's
// too, completes them as it does a journal of a process that is gone.
QMutex leftMutex;
QSet<QString>& leftByThisProcess() {
    static QSet<QString> journals;
    return journals;
}

// The journals not written by this program that this process has told of: each is told once.
QSet<QString>& toldOf() {
    static QSet<QString> journals;
    return journals;
}

} // namespace

struct Journal::Staging {
    std::optional<DirHandle> projects;
    std::optional<DirHandle> other;
};

Journal::Journal(const DirHandle& projects, const DirHandle* other, QString name, std::unique_ptr<QFile> file)
    : m_projects(&projects)
    , m_other(other)
    , m_name(std::move(name))
    , m_file(std::move(file))
    , m_staging(std::make_unique<Staging>()) {}

Journal::Journal(Journal&&) noexcept = default;
Journal& Journal::operator=(Journal&&) noexcept = default;
Journal::~Journal() = default;

QString Journal::stagingNameOf(const QString& journalName) {
    const QLatin1StringView prefix(".journal-");
    return QStringLiteral(".building-") + journalName.mid(journalName.startsWith(prefix) ? prefix.size() : 0);
}

QString Journal::path() const {
    return m_projects->pathOf(m_name);
}

std::optional<QString> Journal::problem(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QStringLiteral("it cannot be read");
    JournalReading reading;
    if (readJournal(buffer, reading, [](const Entry&) {}))
        return std::nullopt;
    return reading.problem;
}

Result<Journal> Journal::start(const DirHandle& projects, const DirHandle* other) {
    // Another directory that is PROJECTS itself is PROJECTS.
    if (other && other->sameDirectory(projects))
        other = nullptr;
    if (other && !isOtherPath(other->path()))
        return ioFailure(QStringLiteral("Cannot keep a journal of \"%1\": its path is not absolute")
                             .arg(QDir::toNativeSeparators(other->path())));
    const QString name = Configurations::workEntryName(QStringLiteral("journal"));
    Result<std::unique_ptr<QFile>> file = projects.openFile(name, DirHandle::Access::WriteNew);
    if (!file)
        return file.failure();
    QByteArray head = StagingState + '\n';
    if (other)
        head += OtherLine + '\t' + escaped(other->path()) + '\n';
    if ((*file)->write(head) != head.size()) {
        const Failure failure = notWritten(**file);
        (*file)->close();
        (void)projects.removeTree(name);
        return failure;
    }
    return Journal(projects, other, name, std::move(file).value());
}

Result<void> Journal::add(Root root, const QString& relative) {
    if (!m_file)
        return ioFailure(QStringLiteral("The journal \"%1\" takes no more entries").arg(m_name));
    if (root == Root::Other && !m_other)
        root = Root::Projects;
    if (!isEntryPath(relative, root))
        return ioFailure(QStringLiteral("The journal \"%1\" cannot name \"%2\"").arg(m_name, shownName(relative)));
    const QByteArray line = (root == Root::Projects ? InProjects : InOther) + '\t' + escaped(relative) + '\n';
    if (m_file->write(line) != line.size())
        return notWritten(*m_file);
    return succeeded();
}

Result<void> Journal::begin() {
    if (m_file) {
        Result<void> flushed = DirHandle::flushToDisk(*m_file);
        m_file->close();
        m_file.reset();
        if (!flushed)
            return flushed;
    }
    const QString staging = stagingNameOf(m_name);
    for (const DirHandle* root : {m_projects, m_other}) {
        if (!root)
            continue;
        if (Result<void> made = root->makeDir(staging); !made)
            return made;
        Result<DirHandle> dir = root->openDir(staging);
        if (!dir)
            return dir.failure();
        (root == m_projects ? m_staging->projects : m_staging->other).emplace(std::move(dir).value());
    }
    return succeeded();
}

const DirHandle& Journal::staging(Root root) const {
    return root == Root::Other && m_staging->other ? *m_staging->other : *m_staging->projects;
}

Result<void> Journal::commit(QList<bool>* inPlace) {
    if (Result<void> marked = markForCommit(*m_projects, m_name); !marked) {
        abandon();
        return marked;
    }
    const Result<std::unique_ptr<QFile>> file = m_projects->openFile(m_name, DirHandle::Access::Read);
    if (!file)
        return file.failure();
    const QString stagingName = stagingNameOf(m_name);
    Place places[2];
    places[0].root = m_projects;
    places[0].staging = std::move(m_staging->projects);
    if (m_other) {
        places[1].root = m_other;
        places[1].staging = std::move(m_staging->other);
    }
    Result<void> done = putAllInPlace(**file, places, inPlace);
    (*file)->close();
    if (!done) {
        const QMutexLocker locker(&leftMutex);
        leftByThisProcess().insert(path());
        return done;
    }
    removeStaging(places, stagingName);
    (void)m_projects->removeTree(m_name);
    return succeeded();
}

void Journal::abandon() {
    if (m_file) {
        (void)m_file->flush();
        m_file->close();
        m_file.reset();
    }
    m_staging->projects.reset();
    m_staging->other.reset();
    const QString staging = stagingNameOf(m_name);
    for (const DirHandle* root : {m_projects, m_other}) {
        if (root)
            (void)root->removeTree(staging);
    }
    (void)m_projects->removeTree(m_name);
}

void Journal::completeLeftovers(const DirHandle& projects, const std::function<void(const QString&)>& warn) {
    QStringList names = Configurations::leftoverNames(projects, QStringLiteral("journal"));
    {
        const QMutexLocker locker(&leftMutex);
        for (const QString& name : projects.entryNames()) {
            if (leftByThisProcess().contains(projects.pathOf(name)))
                names.append(name);
        }
    }
    for (const QString& name : std::as_const(names)) {
        const Read read = check(projects, name);
        if (!read.reading) {
            bool told = false;
            {
                const QMutexLocker locker(&leftMutex);
                told = toldOf().contains(projects.pathOf(name));
                toldOf().insert(projects.pathOf(name));
            }
            if (warn && !told)
                warn(QCoreApplication::translate("Journal", "The journal \"%1\" was not written by this program (%2): "
                                                            "it is left as it is, and nothing it names is changed")
                         .arg(QDir::toNativeSeparators(projects.pathOf(name)), read.problem));
            continue;
        }
        const QString stagingName = stagingNameOf(name);
        Place places[2] = {placeOf(projects, read.reading->other, stagingName, Root::Projects),
                           placeOf(projects, read.reading->other, stagingName, Root::Other)};
        if (!read.reading->other)
            places[1] = Place{};
        bool complete = places[0].reached && places[1].reached;
        if (complete && read.reading->state == CommitState) {
            // Every entry is tried: one that cannot be put in place now is tried again by the next writer.
            const Result<std::unique_ptr<QFile>> file = projects.openFile(name, DirHandle::Access::Read);
            complete = file && putAllInPlace(**file, places, nullptr).ok();
        }
        if (!complete)
            continue;
        removeStaging(places, stagingName);
        // The journal goes last, once nothing of its change is left to do.
        (void)projects.removeTree(name);
        const QMutexLocker locker(&leftMutex);
        leftByThisProcess().remove(projects.pathOf(name));
    }
}
