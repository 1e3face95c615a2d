#pragma once

#include "seams/ModbusClient.h"

// Modbus TCP over Qt Serial Bus (QModbusTcpClient), in the Modbus module, which is loaded with the
// first request from the program's library paths (its own directory first) or from the installed
// module directory. A module that cannot be loaded makes every request end without a connection,
// with one warning that says why.
//
// Beyond what QModbusTcpClient checks, the module holds every request to its time-out whatever the
// peer sends (a length field that promises more than comes, a flood), accepts an answer only when
// its function code, byte count and echo fit the request, and closes the connection after any
// failure, so that the next request does not read what is left of a bad answer.
class QtModbusClient : public ModbusClient {
public:
    void send(const ModbusTarget& target, const ModbusRequest& request, QObject* receiver, Done done) override;
};
