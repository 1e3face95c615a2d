#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The configurator's own command line: the few options it answers without opening a window. Its help
// and its manual page fabricator(1) are made from this table; every other argument is left to Qt
// (-platform, -style ...).

struct ConfiguratorOption {
    const char* name;
    const char* description;
    bool hidden = false;  // not in the help or the manual page: for the build and the checks of an installation
    bool answers = false; // printed instead of the window opening
};
const QList<ConfiguratorOption>& configuratorOptions();

// Whether the configurator prints an answer instead of starting (--version, --help, --help-man).
bool configuratorAnswers(const QStringList& arguments);

// What the configurator prints instead of starting, for the first of its options on the command line
// (the arguments after the program's name); nothing when the window is to open. The help names the
// workspace that a program in programDir uses.
std::optional<QString> configuratorAnswer(const QStringList& arguments, const QString& programDir);

// Whether the configurator is to close its main window as soon as it has started (--quit-after-start),
// which shows that an installation starts and ends without a display or a person.
bool configuratorQuitsAfterStart(const QStringList& arguments);

// The help that --help prints: how the program is called, its options, and its files, with the
// workspace that a program in programDir uses.
QString configuratorHelp(const QString& programDir);

// The manual page fabricator(1), in roff (man macros).
QString configuratorManualPage();
