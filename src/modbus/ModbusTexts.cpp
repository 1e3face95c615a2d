#include "modbus/ModbusTexts.h"

#include "lang/TextIndex.h"
#include "lang/ULanguage.h"
#include "workspace/Workspace.h"

QString millisecondsText(const Workspace& ws, double ms) {
    return languageLocale(ws).toString(ms, 'f', 1);
}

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
        return ws.text(TextIndex::ModbusExceptionAnswer)
            .arg(QString::number(outcome.exceptionCode), modbusExceptionName(ws, outcome.exceptionCode), roundTrip);
    case ModbusOutcome::Kind::Refused:
        return ws.text(TextIndex::ModbusRefused).arg(roundTrip);
    case ModbusOutcome::Kind::NoConnection:
        return ws.text(TextIndex::ModbusNoConnection).arg(timeoutMs);
    case ModbusOutcome::Kind::NoAnswer:
        return ws.text(TextIndex::ModbusNoAnswer).arg(timeoutMs);
    case ModbusOutcome::Kind::NotModbus:
        return ws.text(TextIndex::ModbusNotModbus).arg(roundTrip);
    }
    return QString();
}
