#pragma once

#include "base/Result.h"

#include <QFile>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DirHandle;

// Changes of several files made all or nothing: everything is first staged in staging directories of
// the change's own, then put in place by renames under a journal in PROJECTS (".journal-PID-…"). The
// journal is written before the first file is staged, naming what is staged (state "staging"), and
// replaced by one that says the renames are to be done (state "commit") once everything is staged:
// that replacement is the moment the change happens. A run killed before it leaves staged files that
// the next writer removes; one killed after it leaves renames that the next writer completes.
//
// A journal names nothing but entries of its own: an entry staged under a relative path in the staging
// directory of the change goes to the same relative path in the directory it was staged for, PROJECTS
// or the one other directory the journal records by its path (the GSD directory of a plan). The
// staging directories are named after the journal (".building-PID-…" with the journal's own process
// and number), so a journal can move nothing but what its own run staged, and nowhere but where it was
// staged for: a relative path is one to three plain names ("Plant", "Plant/ParGen.xml",
// "Plant/bin/bank.bin"; one in the other directory), never absolute, never "." or "..", never hidden.
// A journal that says anything else was not written by this program: it is left as it is.
class Journal {
public:
    // The directory an entry is staged for.
    enum class Root : quint8 { Projects, Other };

    // Starts the journal of a change in PROJECTS and, when other is given, in that directory too (by
    // its absolute path). Its entries are added one at a time and go to the file as they come, so that
    // a change of many files takes little memory. The handles must outlive the journal.
    static Result<Journal> start(const DirHandle& projects, const DirHandle* other = nullptr);
    // The entry relative ("Plant", "Plant/ParGen.xml"; in the other directory "Plant.gsd") is staged
    // under the same relative path in the staging directory of root, and goes to its place in root when
    // the change is committed. Refused when relative is not one a journal may name.
    Result<void> add(Root root, const QString& relative);
    // Every entry is added: the journal is flushed to the disk, and the staging directories are made.
    Result<void> begin();
    // The staging directory of root, once begun.
    const DirHandle& staging(Root root) const;

    Journal(Journal&&) noexcept;
    Journal& operator=(Journal&&) noexcept;
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;
    ~Journal();

    // Everything is staged, and on the disk: marks the journal for commit, then puts every entry in
    // place, in order; inPlace, when given, tells for each entry whether it is. A failure before the
    // mark changes nothing and abandons the change. After the mark every entry is tried; when one could
    // not be put in place, the first failure is returned and the journal stays for the next writer to
    // complete.
    Result<void> commit(QList<bool>* inPlace = nullptr);
    // Nothing is to change: removes what was staged and the journal.
    void abandon();

    // The journal's file, for messages.
    QString path() const;

    // Completes or rolls back the journals of PROJECTS whose process is gone, and those of this process
    // that a commit could not complete. Only the workspace's
    // writer calls it, holding its lock (WorkspaceLock). A journal that names anything but entries of
    // its own is left untouched and never acted on: warn hears of it once in a process, with a text
    // that names its file. Other failures are silent; the next writer tries again.
    static void completeLeftovers(const DirHandle& projects, const std::function<void(const QString&)>& warn);

    // Why the journal bytes are not one this program wrote; nothing when they are. For a journal that
    // a killed run was still writing (state "staging"), a last line without its end is no line.
    static std::optional<QString> problem(const QByteArray& bytes);

    // The staging directories' name of the journal called name (".journal-…" gives ".building-…").
    static QString stagingNameOf(const QString& journalName);

private:
    Journal(const DirHandle& projects, const DirHandle* other, QString name, std::unique_ptr<QFile> file);

    struct Staging;
    const DirHandle* m_projects;
    const DirHandle* m_other;
    QString m_name;
    std::unique_ptr<QFile> m_file; // while entries are added
    std::unique_ptr<Staging> m_staging;
};
