/*
 * Checks in two phases whether a Modbus gateway responds: echo requests repeat until one brings
 * data back, then Modbus requests repeat, with a pause between them, until the service answers or
 * the time limit leaves no room. One single-shot timer drives both phases, its timeout connected
 * to whichever step comes next, so a retry only starts the timer again. Steps and replies return
 * at once when m_running is false. A run finishes in end(), which emits ended; start() during a
 * run replaces it without that signal.
 */
#include "modbus/GatewayCheck.h"

#include "lang/TextIndex.h"
#include "modbus/GatewayTest.h"
#include "modbus/ModbusTexts.h"
#include "seams/Clock.h"
#include "seams/EchoClient.h"
#include "seams/EchoOnThread.h"
#include "workspace/Workspace.h"

#include <QEventLoop>

namespace {

// The data of the check's echo requests, as the ping check sends it.
const QByteArray EchoData = QByteArrayLiteral("abcdefghijklmnopqrstuvwa");

// Rounds up, so a begun second counts whole: 1000 gives 1, 1001 gives 2.
int wholeSeconds(qint64 ms) {
    return int((ms + 999) / 1000);
}

} // namespace

GatewayCheck::GatewayCheck(const Workspace& ws, EchoClient& echo, ModbusClient& modbus, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_ws(ws)
    , m_echo(new EchoOnThread(echo, clock, this))
    , m_modbus(modbus)
    , m_clock(clock) {
    m_progress.setInterval(ProgressIntervalMs);
    connect(&m_progress, &QTimer::timeout, this, &GatewayCheck::tell);
    m_next.setSingleShot(true);
}

GatewayCheck::~GatewayCheck() = default;

qint64 GatewayCheck::elapsedMs() const {
    return m_clock.tickCount() - m_startTick;
}

void GatewayCheck::start(const ModbusTarget& target) {
    m_echo->cancel();
    delete m_requests;
    m_requests = new QObject(this);
    m_target = target;
    m_startTick = m_clock.tickCount();
    m_pingMs = 0;
    m_running = true;
    // Drops the step an earlier run left connected; otherwise one timeout would run both phases.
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
    // The echo client waits for the reply on a thread of its own; the event loop goes on meanwhile.
    if (!m_echo->setHost(m_target.host)) {
        pingEnded(std::nullopt, 0);
        return;
    }
    m_echo->send(EchoData, [this](const std::optional<EchoReplyStatus>& status, qint64 roundTripMs) {
        pingEnded(status, roundTripMs);
    });
}

void GatewayCheck::pingEnded(const std::optional<EchoReplyStatus>& status, qint64 roundTripMs) {
    if (!m_running)
        return;
    // No status, as also passed when setHost() refuses the host, ends the check without a retry.
    if (!status) {
        end(Outcome::NotAnswered, m_ws.text(TextIndex::GatewayNoPingSent).arg(m_target.host));
        return;
    }
    if (status->BytesReceived > 0) {
        m_pingMs = roundTripMs;
        m_next.disconnect();
        connect(&m_next, &QTimer::timeout, this, &GatewayCheck::requestOnce);
        m_next.start(0);
        return;
    }
    if (elapsedMs() >= m_limitMs) {
        end(Outcome::NotAnswered, m_ws.text(TextIndex::GatewayNoPing).arg(m_target.host).arg(wholeSeconds(m_limitMs)));
        return;
    }
    // A time-out has already waited its time: the next attempt follows at once.
    m_next.start(0);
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
        m_next.start(RetryPauseMs);
    });
}

void GatewayCheck::stop() {
    if (m_running)
        end(Outcome::Stopped, m_ws.text(TextIndex::GatewayCheckStopped).arg(m_target.host));
    // Comes after end() has cleared m_running, so a late echo result is ignored.
    m_echo->cancel();
}

void GatewayCheck::end(Outcome outcome, const QString& line) {
    m_running = false;
    m_progress.stop();
    m_next.stop();
    // A request still under way is abandoned with its receiver.
    delete m_requests;
    m_requests = nullptr;
    // Emitted last, so that a slot may call start() without this function undoing the new run.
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
    // A progress slot may call stop() inside start(); quit() would then precede exec(), have no
    // effect, and leave the loop waiting.
    if (m_running)
        loop.exec();
    disconnect(connection);
    return line;
}
