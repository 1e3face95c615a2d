#pragma once

#include "seams/ModbusClient.h"

// Modbus TCP in the Modbus module, which is loaded with the first request from the program's library
// paths (its own directory first) or from the installed module directory. A module that cannot be
// loaded makes every request end without a connection, with one warning that says why.
//
// The module frames the requests itself over a TCP socket (the PDUs are Qt Serial Bus's): an answer is
// accepted only when its transaction identifier, protocol identifier (0) and unit identifier agree with
// the request, its length field with its PDU, its function code, byte count and echo with the request,
// and nothing follows it; anything else ends the request with what disagreed (ModbusOutcome::Fault).
// Every request ends by its time-out whatever the peer sends (a length field that promises more than
// comes, a flood), and any failure closes the connection, so that the next request starts afresh and
// never reads what is left of a bad answer.
class QtModbusClient : public ModbusClient {
public:
    void send(const ModbusTarget& target, const ModbusRequest& request, QObject* receiver, Done done) override;
};
