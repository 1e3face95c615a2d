#pragma once

#include <QFunctionPointer>
#include <QStringList>

// The configurator's own modules: libraries that hold what only some runs need (Qt Network for the
// version check, Qt Serial Port for the port list), so that a start-up without them maps neither.
namespace Modules {

// Loads the module with the given base name, from Qt's library paths or the installed module
// directory, and returns its entry point; nothing when it cannot be loaded, with the reason for each
// place tried in failures. A loaded module stays loaded.
QFunctionPointer resolve(const char* fileBaseName, const char* entryPoint, QStringList* failures);

} // namespace Modules
