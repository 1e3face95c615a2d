#pragma once

#include <QModbusTcpServer>
#include <QTcpServer>
#include <QVariant>

// A Modbus TCP server on 127.0.0.1 at a free port, in the test's own process, with all four tables
// from address 0. Unit identifier 1 by default. Addresses beyond a table get exception 2.
class TestModbusServer {
public:
    static constexpr int TableSize = 2100;

    explicit TestModbusServer(int unit = 1) {
        QModbusDataUnitMap map;
        for (const QModbusDataUnit::RegisterType type :
             {QModbusDataUnit::Coils, QModbusDataUnit::DiscreteInputs, QModbusDataUnit::HoldingRegisters,
              QModbusDataUnit::InputRegisters})
            map.insert(type, QModbusDataUnit(type, 0, TableSize));
        m_server.setMap(map);
        m_server.setServerAddress(unit);
        m_server.setConnectionParameter(QModbusDevice::NetworkAddressParameter, QStringLiteral("127.0.0.1"));
        m_server.setConnectionParameter(QModbusDevice::NetworkPortParameter, 0);
        m_server.connectDevice();
    }

    bool isListening() const { return m_server.state() == QModbusDevice::ConnectedState && port() != 0; }
    quint16 port() const {
        const auto* listener = m_server.findChild<QTcpServer*>();
        return listener ? listener->serverPort() : 0;
    }

    void set(QModbusDataUnit::RegisterType table, int address, quint16 value) {
        m_server.setData(table, quint16(address), value);
    }
    // A coil or input as 0 or 1 (the server keeps a written coil as 0xFF00).
    quint16 value(QModbusDataUnit::RegisterType table, int address) const {
        quint16 result = 0;
        m_server.data(table, quint16(address), &result);
        if (table == QModbusDataUnit::Coils || table == QModbusDataUnit::DiscreteInputs)
            return result ? 1 : 0;
        return result;
    }

    QModbusTcpServer& server() { return m_server; }

private:
    QModbusTcpServer m_server;
};
