#include "Processes.h"
#include "Sanitized.h"
#include "TestModbusServer.h"
#include "modbus/GatewayTest.h"
#include "seams/QtModbusClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

Q_DECLARE_METATYPE(ModbusOutcome::Kind)
Q_DECLARE_METATYPE(ModbusOutcome::Fault)

namespace {

// A peer that speaks TCP but not Modbus as it should: each request (read from the connection as the
// 12 bytes a read or single write is) gets what serve makes of it.
class BadPeer : public QObject {
public:
    using Serve = std::function<void(QTcpSocket* socket, const QByteArray& request)>;

    explicit BadPeer(Serve serve)
        : m_serve(std::move(serve)) {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the loop takes them until
            // none is left.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                // Each connection has its own buffer, shared with the handler below so that it
                // lives as long as the connection does. TCP keeps no message borders: a request
                // may arrive in pieces, or two at once.
                auto pending = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, pending] {
                    *pending += socket->readAll();
                    // A request has 7 header bytes and 5 of pdu: the function code, a two-byte
                    // address and a two-byte count or value. With 30 bytes pending, two requests
                    // are served and 6 bytes stay for the next read.
                    while (pending->size() >= 12) {
                        const QByteArray request = pending->left(12);
                        pending->remove(0, 12);
                        // Counted before serving, so a peer that writes nothing still shows that
                        // the request reached it.
                        ++requests;
                        m_serve(socket, request);
                    }
                });
            }
        });
        // Port 0 lets the system choose a free port, which port() then reports.
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    quint16 port() const { return m_server.serverPort(); }
    int requests = 0;

private:
    QTcpServer m_server;
    Serve m_serve;
};

// Two bytes, the high one first as Modbus sends them: 0x1234 becomes 12 34. Anything above 16 bits
// is cut off.
QByteArray word(int value) {
    return QByteArray(1, char((value >> 8) & 0xFF)) + QByteArray(1, char(value & 0xFF));
}

// A Modbus TCP frame answering the request: its transaction identifier, protocol 0, the length of
// unit and pdu, the request's unit, then pdu; any field can be set otherwise.
struct Frame {
    // Left empty, the identifier is copied from the request, as a correct answer needs.
    std::optional<int> transaction;
    int protocol = 0;
    // Left empty, the length is computed: the 4 bytes of HoldingAnswer and the unit byte make 5.
    std::optional<int> length;
    QByteArray pdu;

    QByteArray to(const QByteArray& request) const {
        // In the request, bytes 0 and 1 are the transaction identifier and byte 6 is the unit;
        // both are taken over unchanged.
        const QByteArray id = transaction ? word(*transaction) : request.left(2);
        return id + word(protocol) + word(length.value_or(int(pdu.size()) + 1)) + request.mid(6, 1) + pdu;
    }
};

// The answer to reading holding register 0 holding 42.
const QByteArray HoldingAnswer = QByteArray::fromHex("0302002a");

// The frame is captured by value because the function is stored in a test table and runs long
// after this call has returned.
BadPeer::Serve reply(const Frame& frame, bool thenClose = false) {
    return [frame, thenClose](QTcpSocket* socket, const QByteArray& request) {
        socket->write(frame.to(request));
        // disconnectFromHost first sends what is still queued, so the peer closes after the answer
        // and not instead of it.
        if (thenClose)
            socket->disconnectFromHost();
    };
}

// The right answer, sent in pieces of these sizes 20 ms apart (the rest with the last).
BadPeer::Serve split(const QList<int>& pieces) {
    return [pieces](QTcpSocket* socket, const QByteArray& request) {
        const QByteArray answer = Frame{{}, 0, {}, HoldingAnswer}.to(request);
        qsizetype at = 0;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            const QByteArray piece = i + 1 < pieces.size() ? answer.mid(at, pieces.at(i)) : answer.mid(at);
            at += piece.size();
            QTimer::singleShot(int(20 * i), socket, [socket, piece] {
                socket->write(piece);
                socket->flush();
            });
        }
    };
}

// The bytes go out as they stand, without regard to the request. Empty bytes with thenClose make a
// peer that closes without answering.
BadPeer::Serve raw(const QByteArray& bytes, bool thenClose = false) {
    return [bytes, thenClose](QTcpSocket* socket, const QByteArray&) {
        socket->write(bytes);
        if (thenClose)
            socket->disconnectFromHost();
    };
}

// Bytes without end (bounded, to be safe), as fast as the connection takes them.
BadPeer::Serve flood(char byte) {
    return [byte](QTcpSocket* socket, const QByteArray&) {
        const QByteArray chunk(qsizetype{64} * 1024, byte);
        auto sent = std::make_shared<qint64>(0);
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket, sent, chunk](qint64 written) {
            *sent += written;
            if (*sent < qint64(256) * 1024 * 1024 && socket->state() == QAbstractSocket::ConnectedState &&
                socket->bytesToWrite() < 4 * chunk.size())
                socket->write(chunk);
        });
        for (int i = 0; i < 4; ++i)
            socket->write(chunk);
    };
}

// Resident memory of this process, in KiB.
qint64 residentKiB() {
    // Linux reports the figure here; where the file cannot be opened or has no such line, the
    // result is 0.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // From a line such as "VmRSS:    1234 kB" the name is cut off, the blanks are trimmed and the
    // first word, 1234, is converted.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

ModbusTarget loopback(quint16 port, int timeoutMs = 2000) {
    ModbusTarget target;
    target.host = QStringLiteral("127.0.0.1");
    target.port = port;
    target.timeoutMs = timeoutMs;
    return target;
}

// A port on loopback where nothing listens.
quint16 closedPort() {
    // Listening once finds a free port; the server is destroyed on return, which closes it.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

} // namespace

Q_DECLARE_METATYPE(BadPeer::Serve)

class TestQtModbusClient : public QObject {
    Q_OBJECT

    // Sends and waits for the one outcome, which must come within the time-out and a little; the
    // time from sending to the outcome goes to elapsedMs.
    ModbusOutcome sendAndWait(const ModbusTarget& target, const ModbusRequest& request, QObject* receiver = nullptr,
                              qint64* elapsedMs = nullptr) {
        // Stands in as receiver when the caller gives none, and goes at the end of this call. A
        // test that sends several requests for one receiver passes its own.
        QObject owner;
        std::optional<ModbusOutcome> outcome;
        int calls = 0;
        QElapsedTimer timer;
        timer.start();
        m_client.send(target, request, receiver ? receiver : &owner, [&](const ModbusOutcome& answer) {
            outcome = answer;
            ++calls;
        });
        // On failure the QtTest macros leave the enclosing function with a plain return, which a
        // function with a result does not allow. Inside a lambda they record the failure and this
        // function goes on.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), target.timeoutMs + 1000); }();
        // Read before the 20 ms wait below, so that wait does not count in the time limits of the
        // tests.
        if (elapsedMs)
            *elapsedMs = timer.elapsed();
        QTest::qWait(20); // a second call would come now
        [&] { QCOMPARE(calls, 1); }();
        // After a time-out there is no outcome; the caller then gets a failed one with the time -1
        // instead of reading an empty optional.
        return outcome.value_or(ModbusOutcome::failed(ModbusOutcome::Kind::NoConnection, -1));
    }

    QtModbusClient m_client;

private slots:
    // Qt searches the library paths for plugins, so the directory is added before the first test
    // sends a request.
    void initTestCase() { QCoreApplication::addLibraryPath(QStringLiteral(FABRICATOR_MODBUS_MODULE_DIR)); }

    void readsTheServersValuesExactly_data();
    void readsTheServersValuesExactly();
    void exceptionAnswerGivesItsCode();
    void writesChangeTheServersValues_data();
    void writesChangeTheServersValues();
    void requestsOfOneReceiverShareTheConnectionInOrder();
    void closedPortIsRefusedAtOnce();
    void silentServerEndsAtTheTimeOut();
    void noConnectionWithinTheTimeOut();
    void badAnswers_data();
    void badAnswers();
    void floodKeepsMemoryBounded();
    void nextRequestAfterABadAnswerConnectsAgain();
    void bytesBetweenRequestsEndTheConnection();
    void receiverGoneBeforeTheAnswerIsNeverCalled();
    void receiverMayGoInItsDone_data();
    void receiverMayGoInItsDone();
};

// 125 registers and 2000 bits are the most that one Modbus read may ask for, 250 data bytes each.
// The 13 coils fill one byte and 5 bits of a second, so the padding bits must not turn up as
// values.
void TestQtModbusClient::readsTheServersValuesExactly_data() {
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("count");
    QTest::addRow("125 holding registers") << int(ModbusTable::HoldingRegisters) << 0 << 125;
    QTest::addRow("125 input registers from 1900") << int(ModbusTable::InputRegisters) << 1900 << 125;
    QTest::addRow("2000 coils") << int(ModbusTable::Coils) << 0 << 2000;
    QTest::addRow("2000 discrete inputs from 100") << int(ModbusTable::DiscreteInputs) << 100 << 2000;
    QTest::addRow("13 coils, not a whole byte") << int(ModbusTable::Coils) << 3 << 13;
    QTest::addRow("one holding register at the table's end")
        << int(ModbusTable::HoldingRegisters) << TestModbusServer::TableSize - 1 << 1;
}

void TestQtModbusClient::readsTheServersValuesExactly() {
    QFETCH(int, table);
    QFETCH(int, start);
    QFETCH(int, count);
    TestModbusServer server;
    QVERIFY(server.isListening());
    const bool bits = table == int(ModbusTable::Coils) || table == int(ModbusTable::DiscreteInputs);
    // Indexed by the number of the ModbusTable value, so the order here must match that
    // enumeration.
    const QModbusDataUnit::RegisterType types[] = {QModbusDataUnit::Coils, QModbusDataUnit::DiscreteInputs,
                                                   QModbusDataUnit::HoldingRegisters, QModbusDataUnit::InputRegisters};
    QList<quint16> expected;
    for (int i = 0; i < count; ++i) {
        const int address = start + i;
        // The values depend on the address, so an answer shifted by some places shows. Bits run 0,
        // 0, 0, 1, 1, 1 from address 0 and repeat every 6, out of step with the 8 bits of a byte.
        // Registers wrap at 16 bits: address 1900 gives 1461113, stored as 19321.
        const quint16 value = bits ? quint16((address * 7 / 3) % 2) : quint16(address * 769 + 13);
        server.set(types[table], address, value);
        expected.append(value);
    }
    const ModbusOutcome outcome =
        sendAndWait(loopback(server.port()), ModbusRequest::read(ModbusTable(table), quint16(start), quint16(count)));
    QCOMPARE(outcome.kind, ModbusOutcome::Kind::Answered);
    QCOMPARE(outcome.values, expected);
    QVERIFY(outcome.roundTripMs > 0);
}

void TestQtModbusClient::exceptionAnswerGivesItsCode() {
    TestModbusServer server;
    // Beyond the table: the server answers with exception 2, illegal data address.
    const ModbusOutcome outcome = sendAndWait(
        loopback(server.port()), ModbusRequest::read(ModbusTable::HoldingRegisters, TestModbusServer::TableSize, 1));
    QCOMPARE(outcome.kind, ModbusOutcome::Kind::Exception);
    QCOMPARE(outcome.exceptionCode, 2);
    // An exception is not of kind Answered, but it does prove that a Modbus service is there.
    QVERIFY(outcome.serviceAnswered());
}

void TestQtModbusClient::writesChangeTheServersValues_data() {
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("value");
    // The two bytes differ, so a swapped order would show in the value read back.
    QTest::addRow("holding register") << int(ModbusTable::HoldingRegisters) << 17 << 0xBEEF;
    QTest::addRow("coil on") << int(ModbusTable::Coils) << 1999 << 1;
}

void TestQtModbusClient::writesChangeTheServersValues() {
    QFETCH(int, table);
    QFETCH(int, address);
    QFETCH(int, value);
    TestModbusServer server;
    const QModbusDataUnit::RegisterType type =
        table == int(ModbusTable::Coils) ? QModbusDataUnit::Coils : QModbusDataUnit::HoldingRegisters;
    // The cell must start at 0, or finding the value afterwards would not prove that the write put
    // it there.
    QCOMPARE(server.value(type, address), quint16(0));
    const ModbusOutcome outcome = sendAndWait(
        loopback(server.port()), ModbusRequest::write(ModbusTable(table), quint16(address), quint16(value)));
    QCOMPARE(outcome.kind, ModbusOutcome::Kind::Answered);
    // A successful write gives back the value written as its only one.
    QCOMPARE(outcome.values, QList<quint16>{quint16(value)});
    QCOMPARE(server.value(type, address), quint16(value));
    // A neighbour stays as it was.
    QCOMPARE(server.value(type, address - 1), quint16(0));
}

void TestQtModbusClient::requestsOfOneReceiverShareTheConnectionInOrder() {
    TestModbusServer server;
    // The old value 55 tells the order apart: a read that overtook the write would return it
    // instead of 66.
    server.set(QModbusDataUnit::HoldingRegisters, 5, 55);
    int connections = 0;
    connect(&server.server(), &QModbusServer::dataWritten, this, [] {});
    // The Modbus server keeps its listening socket as a child object; its signal is the way to
    // count connections here, and it must be connected before the first request.
    auto* listener = server.server().findChild<QTcpServer*>();
    QVERIFY(listener);
    connect(listener, &QTcpServer::newConnection, this, [&] { ++connections; });

    QObject receiver;
    QList<int> order;
    QList<ModbusOutcome> outcomes;
    const ModbusTarget target = loopback(server.port());
    // Sent at once, answered one after the other: the write comes before the read that sees it.
    m_client.send(target, ModbusRequest::write(ModbusTable::HoldingRegisters, 5, 66), &receiver,
                  [&](const ModbusOutcome& outcome) {
                      order.append(1);
                      outcomes.append(outcome);
                  });
    m_client.send(target, ModbusRequest::read(ModbusTable::HoldingRegisters, 5, 1), &receiver,
                  [&](const ModbusOutcome& outcome) {
                      order.append(2);
                      outcomes.append(outcome);
                  });
    QTRY_COMPARE(order.size(), 2);
    QCOMPARE(order, (QList<int>{1, 2}));
    QCOMPARE(outcomes.at(1).values, QList<quint16>{66});
    // Five more requests, one after another, for the same receiver: with the two above that makes
    // seven on a single connection.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(sendAndWait(target, GatewayTest::request(), &receiver).kind, ModbusOutcome::Kind::Answered);
    QCOMPARE(connections, 1);
}

void TestQtModbusClient::closedPortIsRefusedAtOnce() {
    qint64 elapsed = 0;
    const ModbusOutcome outcome = sendAndWait(loopback(closedPort()), GatewayTest::request(), nullptr, &elapsed);
    QCOMPARE(outcome.kind, ModbusOutcome::Kind::Refused);
    // The target allows 2000 ms; a refusal has to be passed on at once and not held until then.
    QVERIFY2(elapsed < 100, qPrintable(QString::number(elapsed)));
    QVERIFY(outcome.roundTripMs < 100);
}

void TestQtModbusClient::silentServerEndsAtTheTimeOut() {
    // Takes the request and writes nothing, keeping the connection open.
    BadPeer silent([](QTcpSocket*, const QByteArray&) {});
    qint64 elapsed = 0;
    const ModbusOutcome outcome = sendAndWait(loopback(silent.port(), 300), GatewayTest::request(), nullptr, &elapsed);
    QCOMPARE(outcome.kind, ModbusOutcome::Kind::NoAnswer);
    // The request did arrive, which is what separates NoAnswer from NoConnection.
    QCOMPARE(silent.requests, 1);
    QVERIFY2(elapsed >= 295 && elapsed < 600, qPrintable(QString::number(elapsed)));
}

void TestQtModbusClient::noConnectionWithinTheTimeOut() {
    // A listener that takes no connection and queues at most one: a second one's handshake is
    // dropped, so that connection is never made.
    QTcpServer full;
    // The backlog takes effect when listening starts, so it is set before listen.
    full.setListenBacklogSize(0);
    QVERIFY(full.listen(QHostAddress::LocalHost, 0));
    // Qt now leaves finished connections in the system's queue, where the first socket stays and
    // fills it.
    full.pauseAccepting();
    // Must live until the end of the test, since it holds the one place in the queue. It counts as
    // connected because the system completes the handshake without the listener accepting.
    QTcpSocket first;
    first.connectToHost(QHostAddress::LocalHost, full.serverPort());
    QVERIFY(first.waitForConnected(1000));

    qint64 elapsed = 0;
    const ModbusOutcome outcome =
        sendAndWait(loopback(full.serverPort(), 300), GatewayTest::request(), nullptr, &elapsed);
    // The target's one time-out covers connecting too: 300 ms here, with 5 ms allowed below and
    // some room above.
    QCOMPARE(outcome.kind, ModbusOutcome::Kind::NoConnection);
    QVERIFY2(elapsed >= 295 && elapsed < 600, qPrintable(QString::number(elapsed)));
}

void TestQtModbusClient::badAnswers_data() {
    QTest::addColumn<BadPeer::Serve>("serve");
    QTest::addColumn<ModbusOutcome::Kind>("expected");
    QTest::addColumn<ModbusOutcome::Fault>("fault");
    QTest::addColumn<int>("received"); // the number the fault names in the answer, -1: not compared
    QTest::addColumn<int>("wanted");   // and what was expected instead, -1: not compared
    using Kind = ModbusOutcome::Kind;
    using Fault = ModbusOutcome::Fault;
    const Fault none = Fault::Unknown;
    // Each answer to reading one holding register (unit 1, its first request: transaction 1), and what
    // it must end with.
    QTest::addRow("the answer itself") << reply({{}, 0, {}, HoldingAnswer}) << Kind::Answered << none << -1 << -1;
    QTest::addRow("split across several sends") << split({3, 4, 1}) << Kind::Answered << none << -1 << -1;
    QTest::addRow("split byte by byte") << split({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}) << Kind::Answered << none << -1
                                        << -1;
    QTest::addRow("wrong transaction identifier")
        << reply({0x1234, 0, {}, HoldingAnswer}) << Kind::NotModbus << Fault::Transaction << 0x1234 << 1;
    QTest::addRow("protocol identifier 1")
        << reply({{}, 1, {}, HoldingAnswer}) << Kind::NotModbus << Fault::Protocol << 1 << 0;
    QTest::addRow("another unit") << BadPeer::Serve([](QTcpSocket* socket, const QByteArray& request) {
        QByteArray answer = Frame{{}, 0, {}, HoldingAnswer}.to(request);
        answer[6] = 2;
        socket->write(answer);
    }) << Kind::NotModbus << Fault::Unit
                                  << 2 << 1;
    QTest::addRow("function of input registers")
        << reply({{}, 0, {}, QByteArray::fromHex("0402002a")}) << Kind::NotModbus << Fault::Function << 4 << 3;
    QTest::addRow("function code unknown")
        << reply({{}, 0, {}, QByteArray::fromHex("4102002a")}) << Kind::NotModbus << Fault::Function << 0x41 << 3;
    QTest::addRow("exception of another function")
        << reply({{}, 0, {}, QByteArray::fromHex("8402")}) << Kind::NotModbus << Fault::Function << 4 << 3;
    QTest::addRow("two registers for one")
        << reply({{}, 0, {}, QByteArray::fromHex("0304002a002b")}) << Kind::NotModbus << Fault::Data << -1 << -1;
    QTest::addRow("byte count beyond the data")
        << reply({{}, 0, {}, QByteArray::fromHex("0304002a")}) << Kind::NotModbus << Fault::Length << 5 << 7;
    // The length field 2 short, and the two bytes it leaves out sent right behind: no value may come
    // from beyond the frame it gives.
    QTest::addRow("length 2 short, the rest behind it")
        << reply({{}, 0, 3, HoldingAnswer}) << Kind::NotModbus << Fault::Length << 3 << 5;
    QTest::addRow("length long") << reply({{}, 0, 10, HoldingAnswer}) << Kind::NotModbus << Fault::Length << 10 << 5;
    QTest::addRow("length 65535") << reply({{}, 0, 65535, HoldingAnswer}) << Kind::NotModbus << Fault::Length << 65535
                                  << 0;
    QTest::addRow("length 1, no PDU") << reply({{}, 0, 1, HoldingAnswer}) << Kind::NotModbus << Fault::Length << 1 << 0;
    QTest::addRow("length 0") << reply({{}, 0, 0, HoldingAnswer}) << Kind::NotModbus << Fault::Length << 0 << 0;
    QTest::addRow("trailing bytes") << BadPeer::Serve([](QTcpSocket* socket, const QByteArray& request) {
        socket->write(Frame{{}, 0, {}, HoldingAnswer}.to(request) + QByteArray::fromHex("abcd"));
    }) << Kind::NotModbus << Fault::Trailing
                                    << 2 << -1;
    QTest::addRow("truncated header") << raw(QByteArray::fromHex("000000")) << Kind::NotModbus << Fault::CutShort << -1
                                      << -1;
    QTest::addRow("truncated header, then closed")
        << raw(QByteArray::fromHex("000000"), true) << Kind::NotModbus << Fault::CutShort << -1 << -1;
    QTest::addRow("closed mid-answer") << BadPeer::Serve([](QTcpSocket* socket, const QByteArray& request) {
        socket->write(Frame{{}, 0, {}, HoldingAnswer}.to(request).left(9));
        socket->disconnectFromHost();
    }) << Kind::NotModbus << Fault::CutShort
                                       << -1 << -1;
    QTest::addRow("closed without an answer") << raw(QByteArray(), true) << Kind::Closed << none << -1 << -1;
    QTest::addRow("flood of zeros") << flood('\0') << Kind::NotModbus << Fault::Transaction << 0 << 1;
    QTest::addRow("flood of 0xFF") << flood('\xFF') << Kind::NotModbus << Fault::Transaction << 0xFFFF << 1;
    QTest::addRow("flood of text") << flood('x') << Kind::NotModbus << Fault::Transaction << 0x7878 << 1;
}

// A raw server on loopback answers as each case says: an answer counts only when its header agrees
// with the request and its length field with its PDU, and nothing follows it; the outcome names what
// disagreed.
void TestQtModbusClient::badAnswers() {
    QFETCH(BadPeer::Serve, serve);
    QFETCH(ModbusOutcome::Kind, expected);
    QFETCH(ModbusOutcome::Fault, fault);
    QFETCH(int, received);
    QFETCH(int, wanted);
#ifdef Q_OS_WIN
    if (runsUnderWine() && QByteArrayView(QTest::currentDataTag()).startsWith("flood"))
        QSKIP("under wine a peer that sends without end holds back this process's timers and queued events "
              "until it stops: the time-out and the outcome come seconds late");
#endif
    BadPeer peer(serve);
    qint64 elapsed = 0;
    // Long enough that an answer found wrong by its header comes well before it, under wine and on a
    // loaded machine too.
    const int timeoutMs = 1500;
    const ModbusOutcome outcome =
        sendAndWait(loopback(peer.port(), timeoutMs), GatewayTest::request(), nullptr, &elapsed);
    QCOMPARE(outcome.kind, expected);
    QCOMPARE(outcome.fault, fault);
    if (received >= 0)
        QCOMPARE(outcome.received, received);
    if (wanted >= 0)
        QCOMPARE(outcome.expected, wanted);
    QVERIFY2(elapsed < timeoutMs + 250, qPrintable(QString::number(elapsed)));
    if (expected == ModbusOutcome::Kind::Answered)
        QCOMPARE(outcome.values, QList<quint16>{42});
    // What the frame's header shows is found as soon as it has come, not at the time-out.
    if (fault != ModbusOutcome::Fault::CutShort && expected != ModbusOutcome::Kind::Answered)
        QVERIFY2(elapsed < timeoutMs / 2, qPrintable(QString::number(elapsed)));
}

void TestQtModbusClient::floodKeepsMemoryBounded() {
    // A second of bytes as fast as loopback carries them: hundreds of MiB offered, little kept.
    BadPeer peer(flood('x'));
    const qint64 before = residentKiB();
    const ModbusOutcome outcome = sendAndWait(loopback(peer.port(), 1000), GatewayTest::request());
    QCOMPARE(outcome.kind, ModbusOutcome::Kind::NotModbus);
    const qint64 grown = residentKiB() - before;
    qInfo("resident memory grew by %lld KiB during the flood", grown);
    if (!SanitizedBuild)
        QVERIFY2(grown < qint64{16} * 1024, qPrintable(QStringLiteral("%1 KiB").arg(grown)));
}

void TestQtModbusClient::nextRequestAfterABadAnswerConnectsAgain() {
    // The first answer carries stray bytes after a wrong frame; the next request must not read them.
    int connection = 0;
    BadPeer peer([&connection](QTcpSocket* socket, const QByteArray& request) {
        // A new socket has no such property yet, so it gets the next number at its first request
        // and keeps it for later ones.
        if (socket->property("number").isNull())
            socket->setProperty("number", ++connection);
        // Only the first connection answers wrongly. If the second request went out on it again,
        // it would get the wrong frame too and not the value 42.
        if (socket->property("number").toInt() == 1)
            socket->write(Frame{{}, 0, {}, QByteArray::fromHex("0402002a")}.to(request) + QByteArray(40, 'x'));
        else
            socket->write(Frame{{}, 0, {}, HoldingAnswer}.to(request));
    });
    // The same receiver for both requests, as in the test where requests share a connection, so
    // that a new connection here comes from the bad answer.
    QObject receiver;
    QCOMPARE(sendAndWait(loopback(peer.port()), GatewayTest::request(), &receiver).kind,
             ModbusOutcome::Kind::NotModbus);
    const ModbusOutcome second = sendAndWait(loopback(peer.port()), GatewayTest::request(), &receiver);
    QCOMPARE(second.kind, ModbusOutcome::Kind::Answered);
    QCOMPARE(second.values, QList<quint16>{42});
    // Two connections for two requests: the first was not used again.
    QCOMPARE(connection, 2);
}

// Bytes that come after a whole answer, when no request waits, put the stream out of step: the next
// request does not read them, but connects afresh.
void TestQtModbusClient::bytesBetweenRequestsEndTheConnection() {
    int connections = 0;
    BadPeer peer([&connections](QTcpSocket* socket, const QByteArray& request) {
        if (socket->property("number").isNull())
            socket->setProperty("number", ++connections);
        socket->write(Frame{{}, 0, {}, HoldingAnswer}.to(request));
        if (socket->property("number").toInt() == 1)
            QTimer::singleShot(50, socket, [socket, request] { socket->write(request.left(9)); });
    });
    QObject receiver;
    QCOMPARE(sendAndWait(loopback(peer.port()), GatewayTest::request(), &receiver).kind, ModbusOutcome::Kind::Answered);
    QTest::qWait(150);
    const ModbusOutcome second = sendAndWait(loopback(peer.port()), GatewayTest::request(), &receiver);
    QCOMPARE(second.kind, ModbusOutcome::Kind::Answered);
    QCOMPARE(second.values, QList<quint16>{42});
    QCOMPARE(connections, 2);
}

void TestQtModbusClient::receiverGoneBeforeTheAnswerIsNeverCalled() {
    BadPeer silent([](QTcpSocket*, const QByteArray&) {});
    bool called = false;
    {
        // Lives only in this block, while the flag and the peer outlive it.
        QObject receiver;
        m_client.send(loopback(silent.port(), 200), GatewayTest::request(), &receiver,
                      [&](const ModbusOutcome&) { called = true; });
        // Waits until the request has reached the peer, so the receiver goes while an answer is
        // still awaited and not before anything was sent.
        QTRY_COMPARE(silent.requests, 1);
    }
    // Twice the time-out of 200 ms, so the moment at which the outcome would have been reported
    // has passed.
    QTest::qWait(400);
    QVERIFY(!called);
}

void TestQtModbusClient::receiverMayGoInItsDone_data() {
    QTest::addColumn<bool>("answered");
    QTest::addRow("after an answer, the connection open") << true;
    QTest::addRow("after a bad answer, the connection closed") << false;
}

void TestQtModbusClient::receiverMayGoInItsDone() {
    QFETCH(bool, answered);
    // The wrong frame carries function 4 in answer to function 3, which ends as NotModbus, as in
    // badAnswers.
    BadPeer peer(reply({{}, 0, {}, answered ? HoldingAnswer : QByteArray::fromHex("0402002a")}));
    // QPointer turns null when the object is destroyed, which the check below uses to see that the
    // deletion took place.
    QPointer<QObject> receiver = new QObject;
    std::optional<ModbusOutcome> outcome;
    m_client.send(loopback(peer.port()), GatewayTest::request(), receiver, [&](const ModbusOutcome& answer) {
        outcome = answer;
        // The receiver is destroyed inside its own callback, so the client may not use it once the
        // callback returns.
        delete receiver.data();
    });
    QTRY_VERIFY(outcome.has_value());
    QCOMPARE(outcome->kind, answered ? ModbusOutcome::Kind::Answered : ModbusOutcome::Kind::NotModbus);
    QVERIFY(!receiver);
    // Lets the event loop run on, so that anything the client still does after the callback
    // happens within this test.
    QTest::qWait(50);
}

// Gives the tests a QCoreApplication without a GUI; sockets and timers need its event loop.
QTEST_GUILESS_MAIN(TestQtModbusClient)
#include "tst_QtModbusClient.moc"
