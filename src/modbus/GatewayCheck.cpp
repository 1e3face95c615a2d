/*
 * Looks for a restarting gateway in two stages, both driven by the single-shot timer m_next: it
 * fires pingOnce until an echo reply comes, then is reconnected to requestOnce until the Modbus
 * service answers. Each ping leaves its result in m_pingStatus and m_pingRoundTripMs, which
 * pingEnded reads after waiting for the thread. A check that finishes or is stopped goes through
 * end(), which clears m_running; steps that come later see that and return.
 */
#include "modbus/GatewayCheck.h"

#include "lang/TextIndex.h"
#include "modbus/GatewayTest.h"
#include "modbus/ModbusTexts.h"
#include "seams/Clock.h"
#include "seams/EchoClient.h"
#include "workspace/Workspace.h"

#include <QEventLoop>
#include <QThread>

namespace {

// The data of the check's echo requests, as the ping check sends it.
const QByteArray EchoData = QByteArrayLiteral("abcdefghijklmnopqrstuvwa");

// Rounds up, so that a limit below a second does not show as 0: 250 gives 1, 30000 gives 30.
int wholeSeconds(qint64 ms) {
    return int((ms + 999) / 1000);
}

} // namespace

GatewayCheck::GatewayCheck(const Workspace& ws, EchoClient& echo, ModbusClient& modbus, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_ws(ws)
    , m_echo(echo)
    , m_modbus(modbus)
    , m_clock(clock) {
    m_progress.setInterval(ProgressIntervalMs);
    connect(&m_progress, &QTimer::timeout, this, &GatewayCheck::tell);
    m_next.setSingleShot(true);
}

// The ping's thread writes to members of this object, so they must outlive it.
GatewayCheck::~GatewayCheck() {
    waitForPing();
}

qint64 GatewayCheck::elapsedMs() const {
    return m_clock.tickCount() - m_startTick;
}

// Replaces a check still under way without an ended signal for it.
void GatewayCheck::start(const ModbusTarget& target) {
    waitForPing();
    delete m_requests;
    m_requests = new QObject(this);
    m_target = target;
    m_startTick = m_clock.tickCount();
    m_pingMs = 0;
    m_running = true;
    // The last check may have left the timer connected to either stage; a leftover connection
    // would run beside the new one.
    m_next.disconnect();
    connect(&m_next, &QTimer::timeout, this, &GatewayCheck::pingOnce);
    m_next.start(0);
    m_progress.start();
    tell();
}

void GatewayCheck::tell() {
    emit progress(int(elapsedMs() / 1000), wholeSeconds(m_limitMs));
}

void GatewayCheck::pingOnce() {
    if (!m_running)
        return;
    // The echo client waits for the reply; the event loop goes on meanwhile.
    const int number = ++m_pingNumber;
    // Replacing the earlier thread object needs that thread finished, which start and pingEnded
    // see to before they set the timer. The host is copied, so the thread does not read m_target.
    m_ping.reset(QThread::create([this, host = m_target.host] {
        const qint64 sent = m_clock.tickCount();
        m_pingStatus = m_echo.setHost(host) ? m_echo.ping(EchoData) : std::optional<EchoReplyStatus>();
        m_pingRoundTripMs = m_clock.tickCount() - sent;
    }));
    // The signal arrives through the event loop, possibly after a newer ping has begun; the number
    // then passes it over.
    connect(m_ping.get(), &QThread::finished, this, [this, number] {
        if (number == m_pingNumber)
            pingEnded();
    });
    m_ping->start();
}

void GatewayCheck::pingEnded() {
    waitForPing(); // finished already: the thread is done with the echo client
    if (!m_running)
        return;
    // No status means that no ping could be sent, which ends the check without another attempt.
    if (!m_pingStatus) {
        end(Outcome::NotAnswered, m_ws.text(TextIndex::GatewayNoPingSent).arg(m_target.host));
        return;
    }
    if (m_pingStatus->BytesReceived > 0) {
        m_pingMs = m_pingRoundTripMs;
        m_next.disconnect();
        connect(&m_next, &QTimer::timeout, this, &GatewayCheck::requestOnce);
        m_next.start(0);
        return;
    }
    // Looked at only after a ping, so one begun just before the limit still runs its course.
    if (elapsedMs() >= m_limitMs) {
        end(Outcome::NotAnswered, m_ws.text(TextIndex::GatewayNoPing).arg(m_target.host).arg(wholeSeconds(m_limitMs)));
        return;
    }
    // A time-out has already waited its time: the next attempt follows at once.
    m_next.start(0);
}

void GatewayCheck::waitForPing() {
    if (m_ping)
        m_ping->wait();
}

void GatewayCheck::requestOnce() {
    if (!m_running)
        return;
    ModbusTarget target = m_target;
    // The last request ends with the limit.
    target.timeoutMs = int(qBound(qint64(1), qint64(m_limitMs) - elapsedMs(), qint64(m_target.timeoutMs)));
    m_modbus.send(target, GatewayTest::request(), m_requests, [this, target](const ModbusOutcome& outcome) {
        if (!m_running)
            return;
        const QString line = m_ws.text(TextIndex::GatewayPinged)
                                 .arg(m_target.host)
                                 .arg(m_target.port)
                                 .arg(m_pingMs)
                                 .arg(modbusOutcomeLine(m_ws, outcome, target.timeoutMs));
        if (outcome.serviceAnswered()) {
            end(Outcome::Answered, line);
            return;
        }
        // The service may still be starting: again after a pause, while the limit leaves time.
        if (elapsedMs() + RetryPauseMs >= m_limitMs) {
            end(Outcome::NotAnswered, line);
            return;
        }
        // The timer stays connected to requestOnce, so the ping is not repeated.
        m_next.start(RetryPauseMs);
    });
}

void GatewayCheck::stop() {
    if (m_running)
        end(Outcome::Stopped, m_ws.text(TextIndex::GatewayCheckStopped).arg(m_target.host));
    waitForPing();
}

void GatewayCheck::end(Outcome outcome, const QString& line) {
    m_running = false;
    m_progress.stop();
    m_next.stop();
    // A request still under way is abandoned with its receiver.
    delete m_requests;
    m_requests = nullptr;
    // Emitted last, so that a slot finds the check no longer running and no request object left.
    emit ended(outcome, line);
}

QString GatewayCheck::runAndWait(const ModbusTarget& target) {
    QEventLoop loop;
    QString line;
    const QMetaObject::Connection connection =
        connect(this, &GatewayCheck::ended, &loop, [&](GatewayCheck::Outcome, const QString& endLine) {
            line = endLine;
            loop.quit();
        });
    start(target);
    // A quit before exec has no effect, so the loop is entered only while an end is still to come.
    if (m_running)
        loop.exec();
    disconnect(connection);
    return line;
}
