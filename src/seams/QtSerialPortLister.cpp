/*
 * Lists the serial ports by calling the serial port module, whose entry point is looked up on the
 * first call.
 */
#include "seams/QtSerialPortLister.h"

#include "base/Modules.h"
#include "seams/SerialModule.h"

#include <QDebug>

namespace {

SerialModule::PortNames loadModule() {
    QStringList failures;
    if (const QFunctionPointer entry =
            Modules::resolve(SerialModule::FileBaseName, SerialModule::EntryPoint, &failures))
        return reinterpret_cast<SerialModule::PortNames>(entry);
    qWarning().noquote() << "The serial port module could not be loaded, so no port can be listed:"
                         << failures.join(QStringLiteral("; "));
    return nullptr;
}

} // namespace

QStringList QtSerialPortLister::portNames() {
    // The result is kept for the whole run, null included: after a failed load every call returns
    // an empty list.
    static const SerialModule::PortNames modulePortNames = loadModule();
    QStringList names;
    if (modulePortNames)
        modulePortNames(&names);
    return names;
}
