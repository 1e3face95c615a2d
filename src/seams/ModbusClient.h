#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <utility>

class QObject;

// Where a Modbus TCP request goes: a numeric IPv4 address and port, the unit identifier the gateway
// forwards to, and how long the whole request may take, the connection included.
struct ModbusTarget {
    static constexpr int DefaultUnit = 1;
    static constexpr int DefaultTimeoutMs = 2000;

    QString host;
    quint16 port = 502;
    quint8 unit = DefaultUnit;
    int timeoutMs = DefaultTimeoutMs;

    bool operator==(const ModbusTarget&) const = default;
};

// The four data tables of a Modbus server.
enum class ModbusTable { Coils, DiscreteInputs, HoldingRegisters, InputRegisters };

// One request: a read of count items from address, or a write of one coil or holding register.
struct ModbusRequest {
    enum class Kind { Read, Write };

    Kind kind = Kind::Read;
    ModbusTable table = ModbusTable::HoldingRegisters;
    quint16 address = 0;
    quint16 count = 1; // 1 for a write
    quint16 value = 0; // the value written: a register's, or 0 and 1 for a coil

    static ModbusRequest read(ModbusTable table, quint16 address, quint16 count) {
        return {Kind::Read, table, address, count, 0};
    }
    // Only coils and holding registers can be written.
    static ModbusRequest write(ModbusTable table, quint16 address, quint16 value) {
        return {Kind::Write, table, address, 1, value};
    }

    // The function code the request is sent with (1 to 6).
    quint8 functionCode() const {
        if (kind == Kind::Write)
            return table == ModbusTable::Coils ? 5 : 6;
        switch (table) {
        case ModbusTable::Coils:
            return 1;
        case ModbusTable::DiscreteInputs:
            return 2;
        case ModbusTable::HoldingRegisters:
            return 3;
        case ModbusTable::InputRegisters:
            return 4;
        }
        return 0;
    }

    bool operator==(const ModbusRequest&) const = default;
};

// How one request ended: exactly one of these.
struct ModbusOutcome {
    enum class Kind {
        Answered,     // the server answered with the data asked for (or confirmed the write)
        Exception,    // the server answered with a Modbus exception: the service is there
        Refused,      // the connection was refused
        NoConnection, // no connection within the time-out
        NoAnswer,     // connected, but no answer within the time-out
        NotModbus,    // what came back is not a valid Modbus TCP answer to the request (fault says why)
        Unreachable,  // the network or the host cannot be reached (reason says what the system said)
        Closed,       // connected, but the server closed or reset the connection without an answer
    };

    // NotModbus: what in the answer disagreed with the request, or with the answer itself; expected and
    // received hold the two numbers where there are numbers.
    enum class Fault {
        Unknown,
        Transaction, // another transaction identifier than the request's
        Protocol,    // a protocol identifier other than 0 (received)
        Unit,        // another unit identifier than the one asked
        Length,      // the header's length field (received) disagrees with the unit and PDU (expected)
        Function,    // another function (received) than the request's (expected)
        Data,        // the PDU does not fit the request: its byte count, or the write it confirms
        Trailing,    // more bytes (received) came after the whole answer
        CutShort,    // the connection ended within the answer
    };

    Kind kind = Kind::NoConnection;
    Fault fault = Fault::Unknown;
    int expected = 0;
    int received = 0;
    // Unreachable: the system's words.
    QString reason;
    // Answered: the values read, one per register or per bit (0 or 1), count of them; for a write
    // the value written.
    QList<quint16> values;
    // Exception: the exception code the server sent.
    int exceptionCode = 0;
    // Answered and Exception: from sending the request to its answer. Otherwise the time from the
    // request's start until its outcome was known.
    double roundTripMs = 0;

    // Whether the Modbus service answered at all, with data or with an exception.
    bool serviceAnswered() const { return kind == Kind::Answered || kind == Kind::Exception; }

    static ModbusOutcome answered(QList<quint16> values, double roundTripMs = 1) {
        ModbusOutcome outcome;
        outcome.kind = Kind::Answered;
        outcome.values = std::move(values);
        outcome.roundTripMs = roundTripMs;
        return outcome;
    }
    static ModbusOutcome exception(int code, double roundTripMs = 1) {
        ModbusOutcome outcome;
        outcome.kind = Kind::Exception;
        outcome.exceptionCode = code;
        outcome.roundTripMs = roundTripMs;
        return outcome;
    }
    static ModbusOutcome failed(Kind kind, double afterMs = 1) {
        ModbusOutcome outcome;
        outcome.kind = kind;
        outcome.roundTripMs = afterMs;
        return outcome;
    }
    static ModbusOutcome notModbus(Fault fault, int expected, int received, double afterMs = 1) {
        ModbusOutcome outcome = failed(Kind::NotModbus, afterMs);
        outcome.fault = fault;
        outcome.expected = expected;
        outcome.received = received;
        return outcome;
    }
    static ModbusOutcome unreachable(QString reason, double afterMs = 1) {
        ModbusOutcome outcome = failed(Kind::Unreachable, afterMs);
        outcome.reason = std::move(reason);
        return outcome;
    }
};

// Seam: Modbus TCP requests, run on the calling thread's event loop; nothing here ever waits.
//
// Requests with the same receiver share one connection, made with the first of them and kept open
// while they are answered; a request whose target names another address or port, or that follows
// one that failed, starts a new connection. Requests of one receiver run one after the other, in
// the order sent. Destroying the receiver closes its connection and abandons its requests without
// calling their done.
class ModbusClient {
public:
    using Done = std::function<void(const ModbusOutcome& outcome)>;

    virtual ~ModbusClient() = default;
    // Starts the request and returns at once; done is called exactly once, later, from the event
    // loop, within the target's time-out (and a turn of the event loop). receiver must not be null.
    virtual void send(const ModbusTarget& target, const ModbusRequest& request, QObject* receiver, Done done) = 0;
};
