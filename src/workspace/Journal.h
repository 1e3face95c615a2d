#pragma once

#include "base/Result.h"

#include <QFile>
#include <QList>
#include <QString>

#include <memory>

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

    // Starts the journal of a change in PROJECTS. Its renames are added one at a time and go to the
    // file as they come, so that a change of many files takes little memory; a path below PROJECTS is
    // kept relative to it.
    static Result<Journal> start(const DirHandle& projects);
    Result<void> add(const QString& from, const QString& to);
    // Every rename is added: the journal is flushed to the disk, and staging may begin.
    Result<void> begin();
    // start, add and begin for a list of renames.
    static Result<Journal> begin(const DirHandle& projects, const QList<Rename>& renames);

    Journal(Journal&&) noexcept;
    Journal& operator=(Journal&&) noexcept;
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;
    ~Journal();

    // Everything is staged, and on the disk: marks the journal for commit and does the renames in
    // order. On failure after the mark, the journal stays for the next start to complete.
    Result<void> commit(const DirHandle& projects);
    // Nothing is to change: removes what was staged and the journal.
    void abandon(const DirHandle& projects);

    // Completes or rolls back the journals of PROJECTS whose process is gone. Both programs call it when
    // they start, as the workspace's writer; failures are silent, the next start tries again.
    static void completeLeftovers(const QString& projectsDir);

private:
    Journal(QString projects, QString name, std::unique_ptr<QFile> file);

    QString m_projects; // the path of PROJECTS
    QString m_name;
    std::unique_ptr<QFile> m_file; // while renames are added
};
