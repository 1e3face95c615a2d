#pragma once

#include "seams/ModbusClient.h"

#include <QString>

struct Workspace;

// The line that says how a request to the gateway ended, in the workspace's language: the outcome
// with the round trip, the exception's code and name, or the time-out that passed (timeoutMs, the
// target's).
QString modbusOutcomeLine(const Workspace& ws, const ModbusOutcome& outcome, int timeoutMs);

// What in an answer that is not valid Modbus TCP disagreed, in the workspace's language; empty when
// that is not known.
QString modbusFaultText(const Workspace& ws, const ModbusOutcome& outcome);

// The name of a Modbus exception code ("Illegal data address" for 2).
QString modbusExceptionName(const Workspace& ws, int code);

// Milliseconds as the lines show them, with one decimal in the number format of the workspace's
// language ("0.4", "0,4").
QString millisecondsText(const Workspace& ws, double ms);
