#include "seams/ModbusModule.h"

#include <QAbstractSocket>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QModbusPdu>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <optional>
#include <type_traits>
#include <utility>

namespace {

// The socket never holds more than this, so that a peer that floods the connection cannot fill the
// memory; an answer is at most 260 bytes.
constexpr qint64 MaxBufferedBytes = qint64(64) * 1024;
// The MBAP header: transaction identifier, protocol identifier, length, unit identifier.
constexpr int HeaderSize = 7;
// The length field counts the unit identifier and the PDU, which is at most 253 bytes.
constexpr int MaxLength = 1 + 253;

bool isBitTable(ModbusTable table) {
    return table == ModbusTable::Coils || table == ModbusTable::DiscreteInputs;
}

quint16 bigEndian16(const QByteArray& data, qsizetype at) {
    return quint16((quint8(data.at(at)) << 8) | quint8(data.at(at + 1)));
}

QByteArray word(quint16 value) {
    return QByteArray(1, char(value >> 8)) + QByteArray(1, char(value & 0xFF));
}

// The request's PDU, as Qt Serial Bus writes it: the function code, then its data.
QByteArray requestPdu(const ModbusRequest& request) {
    const auto function = QModbusPdu::FunctionCode(request.functionCode());
    QModbusRequest pdu;
    if (request.kind == ModbusRequest::Kind::Read)
        pdu = QModbusRequest(function, request.address, request.count);
    else if (request.table == ModbusTable::Coils)
        pdu = QModbusRequest(function, request.address, quint16(request.value ? 0xFF00 : 0x0000));
    else
        pdu = QModbusRequest(function, request.address, request.value);
    return QByteArray(1, char(request.functionCode())) + pdu.data();
}

// The length of an answer's PDU as the PDU itself gives it, once enough of it has come (Qt Serial Bus
// knows the sizes of the functions); nothing until then.
std::optional<int> ownPduLength(const QByteArray& pdu) {
    if (pdu.isEmpty())
        return std::nullopt;
    const auto function = QModbusPdu::FunctionCode(quint8(pdu.at(0)));
    const int dataSize = QModbusResponse::calculateDataSize(QModbusResponse(function, pdu.mid(1)));
    if (dataSize < 0)
        return std::nullopt;
    return 1 + dataSize;
}

// The values of a whole PDU that answers the request exactly: its byte count for a read, the echo of
// address and value for a write. Nothing for any other PDU.
std::optional<QList<quint16>> valuesOf(const QByteArray& pdu, const ModbusRequest& request) {
    const QByteArray data = pdu.mid(1);
    if (request.kind == ModbusRequest::Kind::Write) {
        const quint16 written = request.table == ModbusTable::Coils ? (request.value ? 0xFF00 : 0x0000) : request.value;
        if (data.size() != 4 || bigEndian16(data, 0) != request.address || bigEndian16(data, 2) != written)
            return std::nullopt;
        return QList<quint16>{request.value};
    }
    const bool bits = isBitTable(request.table);
    const int byteCount = bits ? (request.count + 7) / 8 : request.count * 2;
    if (data.size() != 1 + byteCount || quint8(data.at(0)) != byteCount)
        return std::nullopt;
    QList<quint16> values;
    values.reserve(request.count);
    for (int i = 0; i < request.count; ++i) {
        if (bits)
            values.append(quint16((quint8(data.at(1 + i / 8)) >> (i % 8)) & 1));
        else
            values.append(bigEndian16(data, 1 + 2 * i));
    }
    return values;
}

// The requests of one receiver and their connection: a child of the receiver, so that it goes with
// it. One request at a time, framed as Modbus TCP: an answer counts only when its header agrees with
// the request (transaction identifier, protocol 0, unit) and its length field with its PDU, and when
// nothing follows it; anything else ends the request with what disagreed, and the connection with it,
// so that the next request starts afresh. Each outcome is handed on from the event loop, never from
// inside a signal of the socket, so that a receiver may go in its done.
class Link : public QObject {
public:
    explicit Link(QObject* receiver)
        : QObject(receiver) {
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, [this] { deadlinePassed(); });
        m_deliver.setSingleShot(true);
        m_deliver.setInterval(0);
        connect(&m_deliver, &QTimer::timeout, this, [this] { deliver(); });
    }

    ~Link() override {
        // The socket must not call back into a link that is going.
        dropSocket();
    }

    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    void send(const ModbusTarget& target, const ModbusRequest& request, const ModbusClient::Done& done) {
        m_queue.append({target, request, done});
        startNext();
    }

private:
    struct Pending {
        ModbusTarget target;
        ModbusRequest request;
        ModbusClient::Done done;
    };

    enum class Phase { Idle, Connecting, Awaiting, Delivering };

    void startNext() {
        if (m_phase != Phase::Idle || m_queue.isEmpty())
            return;
        m_current = m_queue.takeFirst();
        m_started.start();
        m_deadline.start(m_current.target.timeoutMs);
        if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState && m_host == m_current.target.host &&
            m_port == m_current.target.port) {
            writeRequest();
            return;
        }
        dropSocket();
        makeSocket();
        m_phase = Phase::Connecting;
        m_socket->connectToHost(QHostAddress(m_host), m_port);
    }

    void makeSocket() {
        m_host = m_current.target.host;
        m_port = m_current.target.port;
        m_socket = new QTcpSocket(this);
        m_socket->setReadBufferSize(MaxBufferedBytes);
        connect(m_socket, &QAbstractSocket::connected, this, [this] {
            if (m_phase == Phase::Connecting)
                writeRequest();
        });
        connect(m_socket, &QIODevice::readyRead, this, [this] { readAnswer(); });
        connect(m_socket, &QAbstractSocket::errorOccurred, this,
                [this](QAbstractSocket::SocketError error) { socketFailed(error); });
        connect(m_socket, &QAbstractSocket::disconnected, this,
                [this] { socketFailed(QAbstractSocket::RemoteHostClosedError); });
    }

    void dropSocket() {
        if (!m_socket)
            return;
        m_socket->disconnect(this);
        // Not closed here, where the socket may be inside a signal of its own: going, it closes.
        m_socket->deleteLater();
        m_socket = nullptr;
    }

    void writeRequest() {
        m_phase = Phase::Awaiting;
        m_answer.clear();
        ++m_transaction;
        const QByteArray pdu = requestPdu(m_current.request);
        const QByteArray adu = word(m_transaction) + word(0) + word(quint16(1 + pdu.size())) +
                               QByteArray(1, char(m_current.target.unit)) + pdu;
        m_roundTrip.start();
        if (m_socket->write(adu) != adu.size())
            finish(ModbusOutcome::failed(ModbusOutcome::Kind::Closed, elapsedMs()), false);
    }

    // What came: part of the answer, all of it, or bytes nobody asked for.
    void readAnswer() {
        if (!m_socket)
            return;
        if (m_phase != Phase::Awaiting) {
            // Between requests the stream is out of step: the next request starts afresh.
            if (m_phase != Phase::Connecting) {
                m_socket->readAll();
                dropSocket();
            }
            return;
        }
        m_answer += m_socket->readAll();
        examine();
    }

    // The answer as far as it has come: each part that has come is checked at once.
    void examine() {
        if (m_answer.size() < HeaderSize)
            return;
        const double afterMs = elapsedMs();
        const auto fail = [&](ModbusOutcome::Fault fault, int expected, int received) {
            finish(ModbusOutcome::notModbus(fault, expected, received, afterMs), false);
        };
        using Fault = ModbusOutcome::Fault;
        const quint16 transaction = bigEndian16(m_answer, 0);
        const quint16 protocol = bigEndian16(m_answer, 2);
        const int length = bigEndian16(m_answer, 4);
        const int unit = quint8(m_answer.at(6));
        if (transaction != m_transaction)
            return fail(Fault::Transaction, m_transaction, transaction);
        if (protocol != 0)
            return fail(Fault::Protocol, 0, protocol);
        if (unit != m_current.target.unit)
            return fail(Fault::Unit, m_current.target.unit, unit);
        if (length < 2 || length > MaxLength)
            return fail(Fault::Length, 0, length);
        const QByteArray pdu = m_answer.mid(HeaderSize, length - 1);
        if (pdu.isEmpty())
            return;
        const int function = quint8(pdu.at(0));
        const int asked = m_current.request.functionCode();
        if (function != asked && function != (asked | 0x80))
            return fail(Fault::Function, asked, function & 0x7f);
        if (const std::optional<int> own = ownPduLength(pdu); own && *own != length - 1)
            return fail(Fault::Length, 1 + *own, length);
        const qsizetype frame = HeaderSize + length - 1;
        if (m_answer.size() < frame)
            return; // the rest is still to come
        if (m_answer.size() > frame)
            return fail(Fault::Trailing, 0, int(m_answer.size() - frame));
        const double roundTrip = double(m_roundTrip.nsecsElapsed()) / 1e6;
        if (function & 0x80) {
            finish(ModbusOutcome::exception(quint8(pdu.at(1)), roundTrip), true);
            return;
        }
        const std::optional<QList<quint16>> values = valuesOf(pdu, m_current.request);
        if (!values)
            return fail(Fault::Data, 0, 0);
        finish(ModbusOutcome::answered(*values, roundTrip), true);
    }

    void socketFailed(QAbstractSocket::SocketError error) {
        if (m_phase == Phase::Connecting) {
            // What came at once says what happened; only the deadline says that nothing came.
            if (error == QAbstractSocket::ConnectionRefusedError)
                finish(ModbusOutcome::failed(ModbusOutcome::Kind::Refused, elapsedMs()), false);
            else if (error == QAbstractSocket::RemoteHostClosedError)
                finish(ModbusOutcome::failed(ModbusOutcome::Kind::Closed, elapsedMs()), false);
            else
                finish(ModbusOutcome::unreachable(m_socket ? m_socket->errorString() : QString(), elapsedMs()), false);
        } else if (m_phase == Phase::Awaiting) {
            connectionEndedWhileAwaiting();
        } else if (m_socket) {
            // Gone between requests: the next one connects again.
            dropSocket();
        }
    }

    // The connection ended before the whole answer: within it, or before any of it came.
    void connectionEndedWhileAwaiting() {
        if (m_socket)
            m_answer += m_socket->readAll();
        if (m_answer.isEmpty()) {
            finish(ModbusOutcome::failed(ModbusOutcome::Kind::Closed, elapsedMs()), false);
            return;
        }
        // What came may already say what was wrong with it.
        examine();
        if (m_phase == Phase::Awaiting)
            finish(ModbusOutcome::notModbus(ModbusOutcome::Fault::CutShort, 0, 0, elapsedMs()), false);
    }

    void deadlinePassed() {
        if (m_phase == Phase::Connecting)
            finish(ModbusOutcome::failed(ModbusOutcome::Kind::NoConnection, elapsedMs()), false);
        else if (m_phase == Phase::Awaiting && m_answer.isEmpty())
            finish(ModbusOutcome::failed(ModbusOutcome::Kind::NoAnswer, elapsedMs()), false);
        else if (m_phase == Phase::Awaiting)
            finish(ModbusOutcome::notModbus(ModbusOutcome::Fault::CutShort, 0, 0, elapsedMs()), false);
    }

    void finish(const ModbusOutcome& outcome, bool keepConnection) {
        m_deadline.stop();
        m_phase = Phase::Delivering;
        if (!keepConnection)
            dropSocket();
        // From the event loop, where no signal of the socket is under way.
        m_outcome = outcome;
        m_deliver.start();
    }

    void deliver() {
        const ModbusClient::Done done = std::exchange(m_current.done, nullptr);
        const ModbusOutcome outcome = m_outcome;
        m_phase = Phase::Idle;
        // done may destroy the receiver, and this link with it.
        const QPointer<Link> self(this);
        if (done)
            done(outcome);
        if (self)
            startNext();
    }

    double elapsedMs() const { return double(m_started.nsecsElapsed()) / 1e6; }

    QList<Pending> m_queue;
    Pending m_current;
    Phase m_phase = Phase::Idle;
    QTimer m_deadline;
    QTimer m_deliver;
    ModbusOutcome m_outcome; // handed on by m_deliver
    QElapsedTimer m_started;
    QElapsedTimer m_roundTrip;
    QByteArray m_answer; // what has come of the answer awaited
    quint16 m_transaction = 0;

    QString m_host;
    quint16 m_port = 0;
    QTcpSocket* m_socket = nullptr; // a child, or going
};

// The receiver's link, if it has one yet.
Link* linkOf(const QObject* receiver) {
    for (QObject* child : receiver->children()) {
        if (auto* link = dynamic_cast<Link*>(child))
            return link;
    }
    return nullptr;
}

} // namespace

extern "C" Q_DECL_EXPORT void fabricator_modbus_send(const ModbusTarget& target, const ModbusRequest& request,
                                                     QObject* receiver, const ModbusClient::Done& done) {
    static_assert(std::is_same_v<decltype(&fabricator_modbus_send), ModbusModule::Send>);
    Link* link = linkOf(receiver);
    if (!link)
        link = new Link(receiver);
    link->send(target, request, done);
}
