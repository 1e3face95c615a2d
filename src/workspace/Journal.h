#pragma once

#include "base/Result.h"

#include <QList>
#include <QString>

class DirHandle;

// Changes of several files made all or nothing: everything is first staged under names of its own,
// then put in place by renames under a journal in PROJECTS (".journal-PID-…"). The journal is written
// before the first file is staged, naming what is staged (state "staging"), and replaced by one that
// says the renames are to be done (state "commit") once everything is staged: that replacement is
// the moment the change happens. A run killed before it leaves staged files that the next start
// removes; one killed after it leaves renames that the next start completes.
class Journal {
public:
    // One rename: an absolute path staged, and where it goes. Paths below PROJECTS are reached beneath
    // its handle; others (a GSD directory) by their path, where a link in place of the target is
    // replaced, not written through.
    struct Rename {
        QString from;
        QString to;
    };

    // Starts a journal in PROJECTS for renames: written to the disk before anything is staged.
    static Result<Journal> begin(const DirHandle& projects, const QList<Rename>& renames);
    Journal(Journal&&) = default;
    Journal& operator=(Journal&&) = default;
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;
    ~Journal() = default;

    // Everything is staged: marks the journal for commit and does the renames in order. On failure
    // after the mark, the journal stays for the next start to complete.
    Result<void> commit(const DirHandle& projects);
    // Nothing is to change: removes what was staged outside PROJECTS and the journal.
    void abandon(const DirHandle& projects);

    // Completes or rolls back the journals of PROJECTS whose process is gone. Both programs call it when
    // they start, as the workspace's writer; failures are silent, the next start tries again.
    static void completeLeftovers(const QString& projectsDir);

private:
    Journal(QString name, QList<Rename> renames)
        : m_name(std::move(name))
        , m_renames(std::move(renames)) {}

    QString m_name;
    QList<Rename> m_renames;
};
