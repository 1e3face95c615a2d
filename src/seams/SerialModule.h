#pragma once

#include <QStringList>

// The entry point of the serial port module (`fabricator_serial`), which holds everything that needs
// Qt Serial Port. Only a program that lists the ports loads it, so a start-up never maps Qt Serial
// Port and the device libraries it pulls in.
namespace SerialModule {

inline constexpr char FileBaseName[] = "fabricator_serial";
inline constexpr char EntryPoint[] = "fabricator_serial_port_names";

// Fills names with the ports the system reports, in its order.
using PortNames = void (*)(QStringList* names);

} // namespace SerialModule
