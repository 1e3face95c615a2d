/*
 * Puts the outcome of a request into one line in the workspace's language. modbusOutcomeLine
 * chooses the text by the kind of outcome and fills in the round trip or the time-out; it asks
 * modbusExceptionName for the name of an exception and modbusFaultText for what was wrong with an
 * invalid answer. The functions work from their arguments alone and keep nothing between calls.
 */
#include "modbus/ModbusTexts.h"

#include "lang/TextIndex.h"
#include "lang/ULanguage.h"
#include "workspace/Workspace.h"

// Fixed notation, never an exponent: 12.34 gives "12.3", or "12,3" where the language writes a
// decimal comma.
QString millisecondsText(const Workspace& ws, double ms) {
    return languageLocale(ws).toString(ms, 'f', 1);
}

// A code without a case, such as 7 or 9, gets the text for an unknown exception. modbusOutcomeLine
// passes the number to its line as well, so the code itself is not lost.
QString modbusExceptionName(const Workspace& ws, int code) {
    switch (code) {
    case 1:
        return ws.text(TextIndex::ModbusIllegalFunction);
    case 2:
        return ws.text(TextIndex::ModbusIllegalDataAddress);
    case 3:
        return ws.text(TextIndex::ModbusIllegalDataValue);
    case 4:
        return ws.text(TextIndex::ModbusServerDeviceFailure);
    case 5:
        return ws.text(TextIndex::ModbusAcknowledge);
    case 6:
        return ws.text(TextIndex::ModbusServerDeviceBusy);
    case 8:
        return ws.text(TextIndex::ModbusMemoryParityError);
    case 10:
        return ws.text(TextIndex::ModbusGatewayPathUnavailable);
    case 11:
        return ws.text(TextIndex::ModbusGatewayTargetNoResponse);
    default:
        return ws.text(TextIndex::ModbusUnknownException);
    }
}

QString modbusOutcomeLine(const Workspace& ws, const ModbusOutcome& outcome, int timeoutMs) {
    const QString roundTrip = millisecondsText(ws, outcome.roundTripMs);
    switch (outcome.kind) {
    case ModbusOutcome::Kind::Answered:
        return ws.text(TextIndex::ModbusAnswered).arg(roundTrip);
    case ModbusOutcome::Kind::Exception:
        // One arg() call with all three strings fills the markers in a single pass, so a percent
        // sign and digit inside a name would not be taken for a marker.
        return ws.text(TextIndex::ModbusExceptionAnswer)
            .arg(QString::number(outcome.exceptionCode), modbusExceptionName(ws, outcome.exceptionCode), roundTrip);
    case ModbusOutcome::Kind::Refused:
        return ws.text(TextIndex::ModbusRefused).arg(roundTrip);
    case ModbusOutcome::Kind::NoConnection:
        // This outcome and the next are told by the time-out that passed, so the measured round
        // trip is left out.
        return ws.text(TextIndex::ModbusNoConnection).arg(timeoutMs);
    case ModbusOutcome::Kind::NoAnswer:
        return ws.text(TextIndex::ModbusNoAnswer).arg(timeoutMs);
    case ModbusOutcome::Kind::NotModbus:
        if (const QString fault = modbusFaultText(ws, outcome); !fault.isEmpty())
            return ws.text(TextIndex::ModbusNotModbusBecause).arg(roundTrip, fault);
        return ws.text(TextIndex::ModbusNotModbus).arg(roundTrip);
    case ModbusOutcome::Kind::Unreachable:
        return ws.text(TextIndex::ModbusUnreachable).arg(outcome.reason, roundTrip);
    case ModbusOutcome::Kind::Closed:
        return ws.text(TextIndex::ModbusClosed).arg(roundTrip);
    }
    // Reached only by a kind without a case. The switch has no default, which lets a compiler warn
    // when a kind is added and not handled here.
    return QString();
}

// Chained arg() calls fill the lowest marker first, so a text that takes both numbers needs the
// received one at its lower marker and the expected one at the higher.
QString modbusFaultText(const Workspace& ws, const ModbusOutcome& outcome) {
    using Fault = ModbusOutcome::Fault;
    switch (outcome.fault) {
    case Fault::Transaction:
        return ws.text(TextIndex::ModbusFaultTransaction).arg(outcome.received).arg(outcome.expected);
    case Fault::Protocol:
        return ws.text(TextIndex::ModbusFaultProtocol).arg(outcome.received);
    case Fault::Unit:
        return ws.text(TextIndex::ModbusFaultUnit).arg(outcome.received).arg(outcome.expected);
    case Fault::Length:
        // A length field beyond what any answer can have gives no length to compare with.
        if (outcome.expected == 0)
            return ws.text(TextIndex::ModbusFaultLengthImpossible).arg(outcome.received);
        return ws.text(TextIndex::ModbusFaultLength).arg(outcome.received).arg(outcome.expected);
    case Fault::Function:
        return ws.text(TextIndex::ModbusFaultFunction).arg(outcome.received).arg(outcome.expected);
    case Fault::Data:
        return ws.text(TextIndex::ModbusFaultData);
    case Fault::Trailing:
        return ws.text(TextIndex::ModbusFaultTrailing).arg(outcome.received);
    case Fault::CutShort:
        return ws.text(TextIndex::ModbusFaultCutShort);
    case Fault::Unknown:
        // The empty text makes modbusOutcomeLine use its line without a reason.
        break;
    }
    return QString();
}
