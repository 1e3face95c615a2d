/*
 * Builds the connection test's request, finds the gateway that the saved parameters name, and runs
 * one request to its end for a caller that can block. configuredGateway checks the octets in order
 * and the port last, so the first rule broken decides the refusal.
 */
#include "modbus/GatewayTest.h"

#include "base/IntText.h"
#include "lang/TextIndex.h"
#include "params/GeneralParameters.h"
#include "workspace/Workspace.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QStringList>

namespace {

// The texts of the rules of the four octets, as Set Communication checks them.
constexpr int FirstIpRuleText = 157;

} // namespace

namespace GatewayTest {

ModbusRequest request() {
    return ModbusRequest::read(ModbusTable::HoldingRegisters, 0, 1);
}

} // namespace GatewayTest

Result<ModbusTarget> configuredGateway(const Workspace& ws) {
    if (!QFileInfo::exists(ws.File_ParGen))
        return refusal(ws.text(TextIndex::NoParameters));
    const Result<General_Parameters> parameters = Read_ParGen_File(ws, ws.File_ParGen);
    if (!parameters)
        return parameters.failure();
    const QString octets[4] = {parameters->Eth_IP1, parameters->Eth_IP2, parameters->Eth_IP3, parameters->Eth_IP4};
    QStringList address;
    for (int i = 0; i < 4; ++i) {
        // Text that is not a number becomes -1 and is refused by the same range check as 256.
        const int octet = intTextOr(octets[i], -1);
        if (octet < 0 || octet > 255)
            return refusal(ws.text(FirstIpRuleText + i));
        address.append(QString::number(octet));
    }
    const int port = intTextOr(parameters->Eth_PORT, -1);
    if (port < 1 || port > 65535)
        return refusal(ws.text(TextIndex::ModbusPortRange));
    ModbusTarget target;
    target.host = address.join(QLatin1Char('.'));
    target.port = quint16(port);
    return target;
}

ModbusOutcome sendAndWait(ModbusClient& client, const ModbusTarget& target, const ModbusRequest& request) {
    QEventLoop loop;
    QObject owner;
    ModbusOutcome outcome;
    bool ended = false;
    client.send(target, request, &owner, [&](const ModbusOutcome& answer) {
        outcome = answer;
        ended = true;
        loop.quit();
    });
    // The callback may already have run inside send. A quit() before exec() has no effect, so
    // entering the loop then would wait for an end that is already past.
    if (!ended)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return outcome;
}
