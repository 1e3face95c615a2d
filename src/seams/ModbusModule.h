#pragma once

#include "seams/ModbusClient.h"

class QObject;

// The entry point of the Modbus module (`fabricator_modbus`), which holds everything that needs Qt
// Serial Bus. Only a program that talks to a gateway loads it, so a start-up or a command without
// Modbus never maps Qt Serial Bus and the libraries it pulls in.
namespace ModbusModule {

inline constexpr char FileBaseName[] = "fabricator_modbus";
inline constexpr char SendEntryPoint[] = "fabricator_modbus_send";

// ModbusClient::send, as the module does it.
using Send = void (*)(const ModbusTarget& target, const ModbusRequest& request, QObject* receiver,
                      const ModbusClient::Done& done);

} // namespace ModbusModule
