#include "seams/SerialModule.h"

#include <QSerialPortInfo>

#include <type_traits>

extern "C" Q_DECL_EXPORT void fabricator_serial_port_names(QStringList* names) {
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
        names->append(port.portName());
}

// The type the loader casts the entry point to.
static_assert(std::is_same_v<decltype(&fabricator_serial_port_names), SerialModule::PortNames>);
