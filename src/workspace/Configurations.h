#pragma once

#include "base/Result.h"

#include <QString>
#include <QStringList>

#include "base/Result.h"

#include <optional>

class DirHandle;
struct Workspace;

// Configurations: named directories directly inside PROJECTS, each with its bin subdirectory.
namespace Configurations {

// The most bytes a name takes in UTF-8: what the file systems of the workspace allow for one entry.
constexpr int MaxNameBytes = 255;

// A name denotes one directory directly inside PROJECTS: no separator ("/" or "\"), not "." or "..",
// no control character, and none of the rules of nameRuleRefusal broken. Anything else is kept exactly
// as typed and left to the file system.
bool isSafeName(const QString& name);

// The text of the table for the rules that a plain file name (base/FileNames.h) breaks with a text of
// its own: 1208 when it begins with "." (such entries are hidden, and the system keeps its own there),
// 1209 when it is longer than MaxNameBytes in UTF-8; on Windows also the text of windowsNameRefusal,
// since Windows holds no such name or takes it for another ("Dot." is "Dot"); nothing otherwise.
std::optional<int> nameRuleRefusal(const QString& name);

// The text of the table for a name that Windows cannot hold or takes for another: 1216 for a name that
// Windows reserves for a device (CON, PRN, AUX, NUL, COM0 to COM9, LPT0 to LPT9, with or without an
// extension, in any case), 1217 for one of the characters < > : " | ? *, 1218 for a name that ends in a
// dot or a blank; nothing otherwise.
std::optional<int> windowsNameRefusal(const QString& name);

// The text of the table for a name that a workspace cannot carry to every system it is used on, or
// that would be shown as another: the text of windowsNameRefusal, or 1219 for a character that
// changes the direction of the text (base/FileNames.h, isTextDirectionControl); nothing otherwise.
// New names keep it on every system, so that a workspace made on Linux moves to Windows whole.
std::optional<int> portableNameRefusal(const QString& name);

// The text of the table that refuses name for a new configuration in projectsDir: 32 when it is empty,
// the text of nameRuleRefusal, 30 when it is not safe otherwise, the text of portableNameRefusal, 31
// when the directory exists; nothing when the name may be used.
std::optional<int> newNameRefusal(const QString& projectsDir, const QString& name);

// Creates the configuration directory and its bin subdirectory. Returns the text of the table that
// refuses the name (newNameRefusal), or 30 when the directory cannot be created; nothing when the
// configuration was created. A bin that cannot be created is not a refusal.
std::optional<int> create(const QString& projectsDir, const QString& name);
// The same in the workspace's PROJECTS, as its writer (WorkspaceLock): refused with the text of the
// table that refuses the name, or the writer's refusal (another program is writing, PROJECTS is a
// link).
Result<void> create(const Workspace& ws, const QString& name);

// Whether name is a configuration in projectsDir: a safe name of a directory directly inside it that
// is not a symbolic link, whose real path lies inside projectsDir's real path, and whose bin, when
// there is one, is not a symbolic link either. So no file of a configuration is ever written outside
// PROJECTS, whatever links other programs put there.
bool isConfiguration(const QString& projectsDir, const QString& name);

// Whether the open configuration is (still) a configuration by that rule.
bool isOpenConfigurationValid(const Workspace& ws);

// The configurations in projectsDir in natural order (workspace/NaturalOrder.h): directories one
// level deep that are configurations, without "." and "..", hidden and system entries; files are not
// listed. An unreadable or missing directory gives an empty list.
QStringList list(const QString& projectsDir);
// The same list, or why projectsDir cannot be read (missing, not a directory, no permission), naming it.
Result<QStringList> readList(const QString& projectsDir);

// Position of the first name equal to wanted when the letters A to Z are compared without regard to
// case (other characters must match exactly), or -1.
int search(const QStringList& names, const QString& wanted);

// The name of the open configuration as its directory spells it below Projects_Dir; empty when none
// is open.
QString openName(const Workspace& ws);

// Makes name the open configuration, or closes it when name is empty, and derives the file paths.
void open(Workspace& ws, const QString& name);

// The hidden entries of PROJECTS that a run makes while it works: a configuration being built
// (kind "building"), one being deleted ("trash") and the journal of a change of several files
// ("journal", workspace/Journal.h). The name carries the process id, so that what a
// killed run left behind is known for a leftover once that process is gone. Hidden entries are never
// listed and never pass as a configuration.
QString workEntryName(const QString& kind);

// The work entries of one kind in PROJECTS whose process is no longer running.
QStringList leftoverNames(const DirHandle& projects, const QString& kind);

// Removes the work entries of PROJECTS whose process is no longer running (links as links, never
// followed), but for journals, which only Journal::completeLeftovers completes, and the staging
// directories of journals that are still there. Nothing else, whatever its name. Only the workspace's
// writer calls it, holding its lock (WorkspaceLock); failures are silent, the next writer tries again.
void removeLeftovers(const DirHandle& projects);

// Removes the temporary files of saves of processes that are no longer running (DirHandle::
// temporaryProcess) in PROJECTS, in each configuration and in its bin, and nothing else: regular files
// only, named so. Called as removeLeftovers is.
void removeStrayTemporaries(const DirHandle& projects);

} // namespace Configurations
