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
    bool hidden = false; // not in the help or the manual page: for the build and the checks of an installation
};
const QList<ConfiguratorOption>& configuratorOptions();

// What the configurator prints instead of starting, for the first of its options on the command line
// (the arguments after the program's name); nothing when the window is to open.
std::optional<QString> configuratorAnswer(const QStringList& arguments);

// Whether the configurator is to close its main window as soon as it has started (--quit-after-start),
// which shows that an installation starts and ends without a display or a person.
bool configuratorQuitsAfterStart(const QStringList& arguments);

// The help that --help prints: how the program is called and its options.
QString configuratorHelp();

// The manual page fabricator(1), in roff (man macros).
QString configuratorManualPage();
