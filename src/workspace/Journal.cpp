/*
 * Carries out a set of renames so that a run cut short can be finished or undone at the next
 * start. begin writes a journal marked staging, the caller then writes the staged files, and
 * commit rewrites the journal with the commit mark before it moves anything. Before that mark,
 * abandon or completeLeftovers deletes the staged files; after it, the renames only go forward.
 * placeOf turns each path into an open directory and an entry name, on which DirHandle does the
 * work.
 */
#include "workspace/Journal.h"

#include "workspace/Configurations.h"
#include "workspace/DirHandle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QByteArray Staging = "staging";
const QByteArray Commit = "commit";
// A journal is a list of paths; nothing larger is read back.
constexpr qint64 MaxJournalBytes = qint64(64) * 1024 * 1024;

// The state fills the first line, then each rename has a line with a tab between from and to.
// completeLeftovers splits at the same characters, so the two must change together.
QByteArray document(const QByteArray& state, const QList<Journal::Rename>& renames) {
    QByteArray bytes = state + '\n';
    for (const Journal::Rename& rename : renames)
        bytes += rename.from.toUtf8() + '\t' + rename.to.toUtf8() + '\n';
    return bytes;
}

// The directory that holds path and the entry's name in it: beneath the handle of PROJECTS for a
// path below it, else the directory itself (refused when it is a link).
struct Place {
    DirHandle dir;
    QString name;
};

Result<Place> placeOf(const DirHandle& projects, const QString& path) {
    const QString prefix = projects.path() + QLatin1Char('/');
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0)
        return ioFailure(QStringLiteral("Cannot write \"%1\"").arg(QDir::toNativeSeparators(path)));
    const QString name = path.mid(slash + 1);
    if (path.startsWith(prefix)) {
        // With PROJECTS at "/ws/P", "/ws/P/Plant/a.cfg" has its last slash at 11 and gives
        // "Plant"; "/ws/P/a.cfg" has it at 5, inside the 6 characters of prefix, and gives an
        // empty parent, meaning PROJECTS itself. That case opens a second handle, since Place owns
        // its handle and handles cannot be copied.
        const QString parent = slash < prefix.size() ? QString() : path.mid(prefix.size(), slash - prefix.size());
        if (parent.isEmpty()) {
            Result<DirHandle> again = DirHandle::open(projects.path());
            if (!again)
                return again.failure();
            return Place{std::move(again).value(), name};
        }
        Result<DirHandle> dir = projects.openDir(parent);
        if (!dir)
            return dir.failure();
        return Place{std::move(dir).value(), name};
    }
    Result<DirHandle> dir = DirHandle::open(path.left(slash));
    if (!dir)
        return dir.failure();
    return Place{std::move(dir).value(), name};
}

// Does one rename; one already done (nothing left to move) is no failure, so that a journal can be
// completed more than once.
Result<void> doRename(const DirHandle& projects, const Journal::Rename& rename) {
    const Result<Place> from = placeOf(projects, rename.from);
    if (!from)
        return from.failure();
    if (from->dir.kind(from->name) == DirHandle::Kind::Missing)
        return succeeded();
    const Result<Place> to = placeOf(projects, rename.to);
    if (!to)
        return to.failure();
    return from->dir.rename(from->name, to->name, &to->dir);
}

// Removes what was staged, and the temporary file of one that was being written.
void removeStaged(const DirHandle& projects, const QList<Journal::Rename>& renames) {
    // Only the from side is touched. Failures are passed over, so that one entry does not keep the
    // rest from being removed.
    for (const Journal::Rename& rename : renames) {
        const Result<Place> from = placeOf(projects, rename.from);
        if (!from)
            continue;
        (void)from->dir.removeTree(from->name);
        // Matches what temporaryName in DirHandle.cpp makes; those names start with a dot, so the
        // listing needs QDir::Hidden.
        const QString partial = QLatin1Char('.') + from->name + QLatin1Char('.');
        const QStringList names =
            QDir(from->dir.path())
                .entryList({partial + QStringLiteral("*.part")}, QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& name : names)
            (void)from->dir.removeTree(name);
    }
}

} // namespace

Result<Journal> Journal::begin(const DirHandle& projects, const QList<Rename>& renames) {
    const QString name = Configurations::workEntryName(QStringLiteral("journal"));
    if (Result<void> saved = projects.saveFile(name, document(Staging, renames)); !saved)
        return saved.failure();
    return Journal(name, renames);
}

Result<void> Journal::commit(const DirHandle& projects) {
    // Without the mark nothing has been moved yet, so the staged files can still be dropped.
    if (Result<void> marked = projects.saveFile(m_name, document(Commit, m_renames)); !marked) {
        abandon(projects);
        return marked;
    }
    // A failure returns with the journal still in place: earlier renames may be done already, and
    // completeLeftovers can do the rest.
    for (const Rename& rename : std::as_const(m_renames)) {
        if (Result<void> done = doRename(projects, rename); !done)
            return done;
    }
    (void)projects.removeTree(m_name);
    return succeeded();
}

void Journal::abandon(const DirHandle& projects) {
    removeStaged(projects, m_renames);
    (void)projects.removeTree(m_name);
}

void Journal::completeLeftovers(const QString& projectsDir) {
    const Result<DirHandle> projects = DirHandle::open(projectsDir);
    if (!projects)
        return;
    for (const QString& name : Configurations::leftoverNames(projectsDir, QStringLiteral("journal"))) {
        const Result<QByteArray> bytes = projects->readFile(name, MaxJournalBytes);
        if (!bytes)
            continue;
        QList<QByteArray> lines = bytes->split('\n');
        const QByteArray state = lines.takeFirst();
        QList<Rename> renames;
        for (const QByteArray& line : std::as_const(lines)) {
            // The empty piece after the last newline has no tab and is skipped here.
            const qsizetype tab = line.indexOf('\t');
            if (tab > 0)
                renames.append({QString::fromUtf8(line.left(tab)), QString::fromUtf8(line.mid(tab + 1))});
        }
        bool complete = true;
        if (state == Commit) {
            // doRename stands before complete so that each rename is tried even after one has
            // failed; swapped, the first failure would skip the rest. One failure is enough to
            // keep the journal.
            for (const Rename& rename : std::as_const(renames))
                complete = doRename(*projects, rename).ok() && complete;
        } else {
            // Any state other than commit is rolled back, that of an empty journal included.
            removeStaged(*projects, renames);
        }
        if (complete)
            (void)projects->removeTree(name);
    }
}
