#pragma once

#include "base/Result.h"
#include "seams/ModbusClient.h"

struct Workspace;

namespace GatewayTest {

// The request of the connection test: one holding register at address 0. An exception answer
// proves the Modbus service as well as data does.
ModbusRequest request();

} // namespace GatewayTest

// The gateway of the open configuration: the IP address and the Modbus TCP port of its ParGen.xml
// (each octet and the port by the integer-text rule), with the default unit and time-out. Refused
// with text 155 when the configuration has no ParGen.xml yet, with the text of the rule that an
// octet breaks, and when the port is not one a connection can use (1 to 65535).
Result<ModbusTarget> configuredGateway(const Workspace& ws);

// Sends the request and waits for its outcome in a local event loop that leaves user input aside,
// at most the target's time-out and a turn of the loop. For the command line; a window sends with
// ModbusClient::send and goes on.
ModbusOutcome sendAndWait(ModbusClient& client, const ModbusTarget& target, const ModbusRequest& request);
