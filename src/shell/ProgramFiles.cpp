/*
 * Lists the workspace and its contents in two forms from the same WorkspaceFiles entries: indented
 * plain text with the directory in use, and a roff section with the per-user path. An optional
 * note is added to the workspace's own description in both.
 */
#include "shell/ProgramFiles.h"

#include "base/HelpText.h"
#include "base/Roff.h"
#include "workspace/WorkspaceFiles.h"

#include <QDir>
#include <QStringList>

namespace {

// An empty note leaves the text as it is, without a trailing blank.
QString withNote(const QString& text, const QString& note) {
    return note.isEmpty() ? text : text + QLatin1Char(' ') + note;
}

} // namespace

QString filesHelp(const QString& workspaceDir, const QString& note) {
    QString text = QStringLiteral("files:\n  %1\n").arg(QDir::toNativeSeparators(workspaceDir));
    text += HelpText::wrapped(withNote(QStringLiteral("the workspace this program uses here.") + QLatin1Char(' ') +
                                           WorkspaceFiles::whereTheWorkspaceIs(),
                                       note),
                              6, 6);
    text += QStringLiteral("  in it:\n");
    for (const WorkspaceFiles::Entry& entry : WorkspaceFiles::entries())
        text += QStringLiteral("    %1\n").arg(QDir::toNativeSeparators(entry.paths)) +
                HelpText::wrapped(entry.meaning, 8, 8);
    // Drops the last character so that the caller decides how the list ends; configuratorHelp adds
    // its own line break.
    text.chop(1);
    return text;
}

QString filesManualSection(const QString& note) {
    const QString& workspace = WorkspaceFiles::PerUserWorkspace;
    QString section = QStringLiteral(".SH FILES\n");
    section += QStringLiteral(".TP\n%1\n%2\n")
                   .arg(Roff::italic(workspace), Roff::line(withNote(WorkspaceFiles::whereTheWorkspaceIs(), note)));
    for (const WorkspaceFiles::Entry& entry : WorkspaceFiles::entries()) {
        QStringList paths;
        // An entry may name several paths separated by ", ". Each gets the workspace in front, so
        // "a, b" becomes "W/a, W/b" for a workspace W; unsplit, only the first would have it.
        for (const QString& path : entry.paths.split(QStringLiteral(", ")))
            paths.append(Roff::italic(workspace + QLatin1Char('/') + path));
        section += QStringLiteral(".TP\n%1\n%2\n").arg(paths.join(QStringLiteral(", ")), Roff::line(entry.meaning));
    }
    // Added by hand after the loop because its path does not start with the workspace.
    section += QStringLiteral(".TP\n%1\n%2\n")
                   .arg(Roff::italic(WorkspaceFiles::PackagedLanguages),
                        Roff::line(QStringLiteral("the shipped languages of the Debian package (share/fabricator/"
                                                  "LANGUAGE below the prefix of another installation): a .lng file "
                                                  "and a flag picture each")));
    return section;
}
