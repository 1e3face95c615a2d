#include "seams/ModbusModule.h"

#include <QAbstractSocket>
#include <QDataStream>
#include <QElapsedTimer>
#include <QList>
#include <QModbusDataUnit>
#include <QModbusReply>
#include <QModbusTcpClient>
#include <QPointer>
#include <QTimer>
#include <QVariant>

#include <optional>
#include <type_traits>
#include <utility>

namespace {

// QModbusTcpClient reads whatever arrives into a buffer of its own; the socket below it never holds
// more than this, so that a peer that floods the connection cannot fill the memory.
constexpr qint64 MaxBufferedBytes = qint64(64) * 1024;
// QModbusTcpClient's own time-out is set beyond the request's, which the link keeps itself: Qt stops
// its timer once a header with the request's transaction arrives, and then waits without end for a
// body that a wrong length field promises.
constexpr int QtTimeoutMarginMs = 1000;

QModbusDataUnit::RegisterType registerType(ModbusTable table) {
    switch (table) {
    case ModbusTable::Coils:
        return QModbusDataUnit::Coils;
    case ModbusTable::DiscreteInputs:
        return QModbusDataUnit::DiscreteInputs;
    case ModbusTable::HoldingRegisters:
        return QModbusDataUnit::HoldingRegisters;
    case ModbusTable::InputRegisters:
        return QModbusDataUnit::InputRegisters;
    }
    return QModbusDataUnit::Invalid;
}

bool isBitTable(ModbusTable table) {
    return table == ModbusTable::Coils || table == ModbusTable::DiscreteInputs;
}

quint16 bigEndian16(const QByteArray& data, int at) {
    return quint16((quint8(data.at(at)) << 8) | quint8(data.at(at + 1)));
}

// The values of an answer that fits the request exactly: its function code, its byte count and
// length for a read, the echo of address and value for a write. Nothing for any other answer.
// QModbusTcpClient takes the function code of the answer as it comes, so an answer of another
// function (input registers for holding registers) would otherwise pass.
std::optional<QList<quint16>> valuesOf(const QModbusReply& reply, const ModbusRequest& request) {
    const QModbusResponse raw = reply.rawResult();
    if (raw.isException() || raw.functionCode() != QModbusPdu::FunctionCode(request.functionCode()))
        return std::nullopt;
    const QByteArray data = raw.data();
    if (request.kind == ModbusRequest::Kind::Write) {
        const quint16 written = request.table == ModbusTable::Coils ? (request.value ? 0xFF00 : 0x0000) : request.value;
        if (data.size() != 4 || bigEndian16(data, 0) != request.address || bigEndian16(data, 2) != written)
            return std::nullopt;
        return QList<quint16>{request.value};
    }
    const int byteCount = isBitTable(request.table) ? (request.count + 7) / 8 : request.count * 2;
    if (data.size() != 1 + byteCount || quint8(data.at(0)) != byteCount)
        return std::nullopt;
    const QList<quint16> values = reply.result().values();
    if (values.size() < request.count)
        return std::nullopt;
    return values.mid(0, request.count);
}

// The requests of one receiver and their connection: a child of the receiver, so that it goes with
// it. One request at a time; each outcome is handed on from the event loop, never from inside a
// signal of Qt Serial Bus, so that a receiver may go in its done.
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
        // The client must not call back into a link that is going.
        dropClient();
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
        if (m_client && m_client->state() == QModbusDevice::ConnectedState && m_host == m_current.target.host &&
            m_port == m_current.target.port) {
            writeRequest();
            return;
        }
        dropClient();
        makeClient();
        m_phase = Phase::Connecting;
        if (!m_client->connectDevice() && m_phase == Phase::Connecting)
            finish(ModbusOutcome::failed(ModbusOutcome::Kind::NoConnection, elapsedMs()), false);
    }

    void makeClient() {
        m_host = m_current.target.host;
        m_port = m_current.target.port;
        m_client = new QModbusTcpClient(this);
        m_client->setConnectionParameter(QModbusDevice::NetworkAddressParameter, m_host);
        m_client->setConnectionParameter(QModbusDevice::NetworkPortParameter, int(m_port));
        m_client->setTimeout(m_current.target.timeoutMs + QtTimeoutMarginMs);
        m_client->setNumberOfRetries(0);
        m_socket = qobject_cast<QAbstractSocket*>(m_client->device());
        if (m_socket) {
            m_socket->setReadBufferSize(MaxBufferedBytes);
            // Qt has read the bytes by the time this runs; that some came is what counts here.
            connect(m_socket, &QIODevice::readyRead, this, [this] {
                if (m_phase == Phase::Awaiting)
                    m_answerBegun = true;
            });
        }
        connect(m_client, &QModbusDevice::stateChanged, this, [this](QModbusDevice::State state) {
            if (state == QModbusDevice::ConnectedState && m_phase == Phase::Connecting)
                writeRequest();
            else if (state == QModbusDevice::UnconnectedState)
                connectionEnded();
        });
        connect(m_client, &QModbusDevice::errorOccurred, this, [this] {
            if (m_client && m_client->state() == QModbusDevice::UnconnectedState)
                connectionEnded();
        });
    }

    void dropClient() {
        if (!m_client)
            return;
        m_client->disconnect(this);
        if (m_socket)
            m_socket->disconnect(this);
        if (m_reply) {
            m_reply->disconnect(this);
            m_reply = nullptr;
        }
        // Not closed here, where Qt Serial Bus may be inside a signal of its own: going, it closes.
        m_client->deleteLater();
        m_client = nullptr;
        m_socket = nullptr;
    }

    void writeRequest() {
        m_phase = Phase::Awaiting;
        m_answerBegun = false;
        m_roundTrip.start();
        const ModbusRequest& request = m_current.request;
        const QModbusDataUnit::RegisterType type = registerType(request.table);
        QModbusReply* reply =
            request.kind == ModbusRequest::Kind::Read
                ? m_client->sendReadRequest(QModbusDataUnit(type, request.address, request.count),
                                            m_current.target.unit)
                : m_client->sendWriteRequest(QModbusDataUnit(type, request.address, QList<quint16>{request.value}),
                                             m_current.target.unit);
        if (!reply) {
            // The request could not be written: the connection is gone.
            finish(ModbusOutcome::failed(ModbusOutcome::Kind::NoAnswer, elapsedMs()), false);
            return;
        }
        m_reply = reply;
        if (reply->isFinished()) {
            replyFinished();
            return;
        }
        connect(reply, &QModbusReply::finished, this, [this, reply] {
            if (reply == m_reply)
                replyFinished();
        });
    }

    void replyFinished() {
        const double roundTrip = double(m_roundTrip.nsecsElapsed()) / 1e6;
        const QModbusReply& reply = *m_reply;
        switch (reply.error()) {
        case QModbusDevice::NoError:
            if (const std::optional<QList<quint16>> values = valuesOf(reply, m_current.request)) {
                finish(ModbusOutcome::answered(*values, roundTrip), true);
                return;
            }
            finish(ModbusOutcome::failed(ModbusOutcome::Kind::NotModbus, roundTrip), false);
            return;
        case QModbusDevice::ProtocolError: {
            // An exception answers the request only when it names the request's function. Qt keeps the
            // function code of an exception in its enum sign-extended, outside the enum's range, so it
            // is read from the answer as written out by Qt rather than through the enum.
            const QModbusResponse raw = reply.rawResult();
            QByteArray answer;
            QDataStream written(&answer, QIODevice::WriteOnly);
            written << raw;
            if (answer.size() >= 2 && (quint8(answer.at(0)) & 0x7f) == m_current.request.functionCode()) {
                finish(ModbusOutcome::exception(quint8(answer.at(1)), roundTrip), true);
                return;
            }
            finish(ModbusOutcome::failed(ModbusOutcome::Kind::NotModbus, roundTrip), false);
            return;
        }
        case QModbusDevice::ReplyAbortedError: // closed by the peer
        case QModbusDevice::TimeoutError:
            answerMissing();
            return;
        default:
            finish(ModbusOutcome::failed(ModbusOutcome::Kind::NotModbus, roundTrip), false);
            return;
        }
    }

    // The connection ended: refused or failed while connecting, closed while an answer was awaited.
    void connectionEnded() {
        if (m_phase == Phase::Connecting) {
            const bool refused = m_socket && m_socket->error() == QAbstractSocket::ConnectionRefusedError;
            finish(ModbusOutcome::failed(refused ? ModbusOutcome::Kind::Refused : ModbusOutcome::Kind::NoConnection,
                                         elapsedMs()),
                   false);
        } else if (m_phase == Phase::Awaiting) {
            answerMissing();
        }
    }

    void deadlinePassed() {
        if (m_phase == Phase::Connecting)
            finish(ModbusOutcome::failed(ModbusOutcome::Kind::NoConnection, elapsedMs()), false);
        else if (m_phase == Phase::Awaiting)
            answerMissing();
    }

    // No whole answer came: bytes that came make it one that is not Modbus TCP.
    void answerMissing() {
        finish(ModbusOutcome::failed(m_answerBegun ? ModbusOutcome::Kind::NotModbus : ModbusOutcome::Kind::NoAnswer,
                                     elapsedMs()),
               false);
    }

    void finish(const ModbusOutcome& outcome, bool keepConnection) {
        m_deadline.stop();
        m_phase = Phase::Delivering;
        if (m_reply) {
            m_reply->disconnect(this);
            m_reply->deleteLater();
            m_reply = nullptr;
        }
        if (!keepConnection)
            dropClient();
        // From the event loop, where no signal of Qt Serial Bus is under way.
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
    bool m_answerBegun = false;

    QString m_host;
    quint16 m_port = 0;
    QModbusTcpClient* m_client = nullptr; // a child, or going
    QAbstractSocket* m_socket = nullptr;  // the client's
    QModbusReply* m_reply = nullptr;      // the client's, while awaited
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
