#include "workspace/Journal.h"

#include "workspace/Configurations.h"
#include "workspace/DirHandle.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <map>
#include <optional>

namespace {

const QByteArray Staging = "staging";
const QByteArray Commit = "commit";
// A line holds two paths; a longer one is no line of a journal.
constexpr qint64 MaxLineBytes = qint64(64) * 1024;

// A path as a journal line keeps it: the tab and line ends that separate its fields, and the escape
// itself, written as %XX. A path below PROJECTS is relative to it.
QByteArray journalPath(const QString& projects, const QString& path) {
    const QString prefix = projects + QLatin1Char('/');
    QByteArray bytes = (path.startsWith(prefix) ? path.mid(prefix.size()) : path).toUtf8();
    bytes.replace('%', "%25").replace('\t', "%09").replace('\n', "%0A").replace('\r', "%0D");
    return bytes;
}

QString pathFromJournal(const QString& projects, QByteArrayView bytes) {
    const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(bytes.toByteArray()));
    return QDir::isRelativePath(path) ? projects + QLatin1Char('/') + path : path;
}

// The journal file's lines, one at a time: the state, then the renames. The last line of a journal
// whose run was killed while it wrote it may be cut: a line without its end is not one.
class JournalLines {
public:
    explicit JournalLines(QFile& file)
        : m_file(file) {}

    // The next whole line, without its end; false at the end of the file or on a read failure.
    bool next(QByteArray& line) {
        line = m_file.readLine(MaxLineBytes + 1);
        if (!line.endsWith('\n'))
            return false;
        line.chop(1);
        return true;
    }

private:
    QFile& m_file;
};

// Calls visit with each rename of the journal in file, after its state line.
template <typename Visit>
void forEachRename(QFile& file, const QString& projects, Visit visit) {
    JournalLines lines(file);
    QByteArray line;
    while (lines.next(line)) {
        const qsizetype tab = line.indexOf('\t');
        if (tab > 0)
            visit(Journal::Rename{pathFromJournal(projects, QByteArrayView(line).first(tab)),
                                  pathFromJournal(projects, QByteArrayView(line).sliced(tab + 1))});
    }
}

// The journal name of PROJECTS, opened to be read, past its state line; the state goes to state.
Result<std::unique_ptr<QFile>> openJournal(const DirHandle& projects, const QString& name, QByteArray* state) {
    Result<std::unique_ptr<QFile>> file = projects.openFile(name, DirHandle::Access::Read);
    if (!file)
        return file;
    QByteArray first;
    if (!JournalLines(**file).next(first))
        return ioFailure(QStringLiteral("Cannot read \"%1\": it is no journal")
                             .arg(QDir::toNativeSeparators(projects.pathOf(name))));
    if (state)
        *state = first;
    return file;
}

// The directory that holds path and the entry's name in it: beneath the handle of PROJECTS for a
// path below it (PROJECTS itself for an entry of it), else the directory itself (refused when it is
// a link).
struct Place {
    const DirHandle* projects = nullptr;
    std::optional<DirHandle> opened;
    QString name;

    const DirHandle& dir() const { return opened ? *opened : *projects; }
};

Result<Place> placeOf(const DirHandle& projects, const QString& path) {
    const QString prefix = projects.path() + QLatin1Char('/');
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0)
        return ioFailure(QStringLiteral("Cannot write \"%1\"").arg(QDir::toNativeSeparators(path)));
    Place place{&projects, std::nullopt, path.mid(slash + 1)};
    if (path.startsWith(prefix)) {
        if (slash < prefix.size())
            return place;
        Result<DirHandle> dir = projects.openDir(path.mid(prefix.size(), slash - prefix.size()));
        if (!dir)
            return dir.failure();
        place.opened.emplace(std::move(dir).value());
        return place;
    }
    Result<DirHandle> dir = DirHandle::open(path.left(slash));
    if (!dir)
        return dir.failure();
    place.opened.emplace(std::move(dir).value());
    return place;
}

// Does one rename; one already done (nothing left to move) is no failure, so that a journal can be
// completed more than once.
Result<void> doRename(const DirHandle& projects, const Journal::Rename& rename) {
    const Result<Place> from = placeOf(projects, rename.from);
    if (!from)
        return from.failure();
    if (from->dir().kind(from->name) == DirHandle::Kind::Missing)
        return succeeded();
    const Result<Place> to = placeOf(projects, rename.to);
    if (!to)
        return to.failure();
    return from->dir().rename(from->name, to->name, &to->dir());
}

// Does the renames of the journal, in order, up to the first that fails.
Result<void> doRenames(const DirHandle& projects, const QString& name) {
    const Result<std::unique_ptr<QFile>> file = openJournal(projects, name, nullptr);
    if (!file)
        return file.failure();
    Result<void> done;
    forEachRename(**file, projects.path(), [&](const Journal::Rename& rename) {
        if (done)
            done = doRename(projects, rename);
    });
    return done;
}

// The name that a save's temporary entry (".<name>.<process>-<hex>.part") is for.
QString savedNameOf(const QString& temporary) {
    const QString stem = temporary.chopped(int(sizeof ".part") - 1);
    return stem.mid(1, stem.lastIndexOf(QLatin1Char('.')) - 1);
}

// Removes what the journal, open past its state line, says was staged, and the temporary file of one
// that was being written. Each directory is listed once, however many entries were staged in it.
void removeStaged(const DirHandle& projects, QFile& journal) {
    std::map<QString, QSet<QString>> stagedIn;
    forEachRename(journal, projects.path(), [&](const Journal::Rename& rename) {
        const Result<Place> from = placeOf(projects, rename.from);
        if (!from)
            return;
        (void)from->dir().removeTree(from->name);
        stagedIn[from->dir().path()].insert(from->name);
    });
    for (const auto& [path, names] : stagedIn) {
        const QStringList temporaries =
            QDir(path).entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden | QDir::System);
        std::optional<Result<Place>> place;
        for (const QString& temporary : temporaries) {
            if (!DirHandle::temporaryProcess(temporary) || !names.contains(savedNameOf(temporary)))
                continue;
            if (!place)
                place = placeOf(projects, path + QLatin1Char('/') + temporary);
            if (*place)
                (void)(*place)->dir().removeTree(temporary);
        }
    }
}

Failure notWritten(const QFile& file) {
    return ioFailure(
        QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
}

// Replaces the journal by one in the state commit with the same renames, copied a piece at a time:
// written beside it, flushed to the disk, then renamed over it in one step.
Result<void> markForCommit(const DirHandle& projects, const QString& name) {
    const Result<std::unique_ptr<QFile>> from = openJournal(projects, name, nullptr);
    if (!from)
        return from.failure();
    // A work entry of this process: what a killed run left of it goes at the next start.
    const QString temporary = Configurations::workEntryName(QStringLiteral("building"));
    const Result<std::unique_ptr<QFile>> to = projects.openFile(temporary, DirHandle::Access::WriteNew);
    if (!to)
        return to.failure();
    Result<void> written = [&]() -> Result<void> {
        if ((*to)->write(Commit + '\n') < 0)
            return notWritten(**to);
        QByteArray piece;
        while (!(piece = (*from)->read(qint64(64) * 1024)).isEmpty()) {
            if ((*to)->write(piece) != piece.size())
                return notWritten(**to);
        }
        if ((*from)->error() != QFileDevice::NoError)
            return ioFailure(QStringLiteral("Cannot read \"%1\": %2")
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

} // namespace

Journal::Journal(QString projects, QString name, std::unique_ptr<QFile> file)
    : m_projects(std::move(projects))
    , m_name(std::move(name))
    , m_file(std::move(file)) {}

Journal::Journal(Journal&&) noexcept = default;
Journal& Journal::operator=(Journal&&) noexcept = default;
Journal::~Journal() = default;

Result<Journal> Journal::start(const DirHandle& projects) {
    const QString name = Configurations::workEntryName(QStringLiteral("journal"));
    Result<std::unique_ptr<QFile>> file = projects.openFile(name, DirHandle::Access::WriteNew);
    if (!file)
        return file.failure();
    if ((*file)->write(Staging + '\n') < 0) {
        const Failure failure = notWritten(**file);
        (*file)->close();
        (void)projects.removeTree(name);
        return failure;
    }
    return Journal(projects.path(), name, std::move(file).value());
}

Result<void> Journal::add(const QString& from, const QString& to) {
    if (!m_file)
        return ioFailure(QStringLiteral("The journal \"%1\" takes no more renames").arg(m_name));
    if (m_file->write(journalPath(m_projects, from) + '\t' + journalPath(m_projects, to) + '\n') < 0)
        return notWritten(*m_file);
    return succeeded();
}

Result<void> Journal::begin() {
    if (!m_file)
        return succeeded();
    Result<void> flushed = DirHandle::flushToDisk(*m_file);
    m_file->close();
    m_file.reset();
    return flushed;
}

Result<Journal> Journal::begin(const DirHandle& projects, const QList<Rename>& renames) {
    Result<Journal> started = start(projects);
    if (!started)
        return started;
    Journal journal = std::move(started).value();
    for (const Rename& rename : renames) {
        if (Result<void> added = journal.add(rename.from, rename.to); !added) {
            journal.abandon(projects);
            return added.failure();
        }
    }
    if (Result<void> begun = journal.begin(); !begun) {
        journal.abandon(projects);
        return begun.failure();
    }
    return journal;
}

Result<void> Journal::commit(const DirHandle& projects) {
    if (Result<void> marked = markForCommit(projects, m_name); !marked) {
        abandon(projects);
        return marked;
    }
    if (Result<void> done = doRenames(projects, m_name); !done)
        return done;
    (void)projects.removeTree(m_name);
    return succeeded();
}

void Journal::abandon(const DirHandle& projects) {
    if (m_file) {
        (void)m_file->flush();
        m_file->close();
        m_file.reset();
    }
    if (const Result<std::unique_ptr<QFile>> file = openJournal(projects, m_name, nullptr))
        removeStaged(projects, **file);
    (void)projects.removeTree(m_name);
}

void Journal::completeLeftovers(const QString& projectsDir) {
    const Result<DirHandle> projects = DirHandle::open(projectsDir);
    if (!projects)
        return;
    for (const QString& name : Configurations::leftoverNames(projectsDir, QStringLiteral("journal"))) {
        bool complete = true;
        {
            QByteArray state;
            const Result<std::unique_ptr<QFile>> file = openJournal(*projects, name, &state);
            if (!file)
                continue;
            if (state == Commit) {
                // Every rename is tried: one that cannot be done now is tried again at the next start.
                forEachRename(**file, projects->path(),
                              [&](const Rename& rename) { complete = doRename(*projects, rename).ok() && complete; });
            } else {
                removeStaged(*projects, **file);
            }
        }
        // The journal is closed first: Windows removes no file that is open.
        if (complete)
            (void)projects->removeTree(name);
    }
}
