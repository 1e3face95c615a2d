#include "update/PingCheck.h"

#include "seams/Clock.h"
#include "seams/EchoOnThread.h"

#include <QEventLoop>

int pingOutcomeText(PingOutcome outcome) {
    switch (outcome) {
    case PingOutcome::Found:
        return 69;
    case PingOutcome::NotFound:
        return 70;
    case PingOutcome::Error:
        break;
    }
    return 71;
}

int pingValueOf(const EchoReplyStatus& status) {
    return status.BytesReceived > 0 ? 1 : 2;
}

DevicePing::DevicePing(EchoClient& client, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_echo(new EchoOnThread(client, clock, this)) {
    m_step.setInterval(PingCheck::SleepMs);
    connect(&m_step, &QTimer::timeout, this, &DevicePing::step);
}

DevicePing::~DevicePing() = default;

void DevicePing::start(const QString& host) {
    m_echo->cancel();
    m_step.stop();
    m_running = true;
    m_replies = 0;
    m_startTick = m_clock.tickCount();
    if (!m_echo->setHost(host)) {
        // Told from the event loop, as every other end: the next step finds no request sent.
        m_answered = true;
        m_status.reset();
        m_step.start();
        return;
    }
    attempt();
}

void DevicePing::attempt() {
    m_answered = false;
    m_status.reset();
    m_echo->send(PingCheck::EchoData, [this](const std::optional<EchoReplyStatus>& status, qint64) {
        m_answered = true;
        m_status = status;
    });
    m_step.start();
}

// Every 10 ms: has the attempt's reply come? Then it is told, and the next attempt follows while the
// check goes on.
void DevicePing::step() {
    if (!m_running || !m_answered)
        return;
    m_step.stop();
    if (!m_status) {
        end(PingOutcome::Error);
        return;
    }
    const EchoReplyStatus status = *m_status;
    emit replied(status);
    const bool found = pingValueOf(status) == 1;
    if (found)
        ++m_replies;
    if (m_replies < PingCheck::RepliesNeeded && m_clock.tickCount() - m_startTick <= PingCheck::CheckLimitMs) {
        attempt();
        return;
    }
    end(found ? PingOutcome::Found : PingOutcome::NotFound);
}

void DevicePing::end(PingOutcome outcome) {
    if (!m_running)
        return;
    m_running = false;
    m_step.stop();
    emit ended(outcome);
}

PingOutcome DevicePing::runAndWait(const QString& host) {
    QEventLoop loop;
    PingOutcome outcome = PingOutcome::Error;
    const QMetaObject::Connection connection = connect(this, &DevicePing::ended, &loop, [&](PingOutcome end) {
        outcome = end;
        loop.quit();
    });
    start(host);
    loop.exec();
    disconnect(connection);
    return outcome;
}

PingOutcome runPingCheck(const QString& host, EchoClient& client, Clock& clock, int& ping_,
                         const std::function<void(const EchoReplyStatus&)>& PingReply) {
    ping_ = 0;
    DevicePing check(client, clock);
    QObject::connect(&check, &DevicePing::replied, &check, PingReply);
    return check.runAndWait(host);
}

AddressPing::AddressPing(EchoClient& client, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_echo(new EchoOnThread(client, clock, this)) {
    m_next.setSingleShot(true);
    connect(&m_next, &QTimer::timeout, this, &AddressPing::attempt);
}

AddressPing::~AddressPing() = default;

void AddressPing::start(const QString& host) {
    stop();
    m_running = true;
    m_attempts = 0;
    m_usable = m_echo->setHost(host);
    // Even an address that cannot be pinged is told from the event loop, as every other end.
    m_next.start(0);
}

void AddressPing::attempt() {
    if (!m_running)
        return;
    if (!m_usable) {
        end(AddressCheck::NotChecked);
        return;
    }
    ++m_attempts;
    m_echo->send(PingCheck::EchoData, [this](const std::optional<EchoReplyStatus>& status, qint64) {
        if (!status) {
            end(AddressCheck::NotChecked);
            return;
        }
        if (pingValueOf(*status) == 1) {
            end(AddressCheck::InUse);
            return;
        }
        if (m_attempts >= PingCheck::AddressAttempts) {
            end(AddressCheck::Free);
            return;
        }
        m_next.start(PingCheck::SleepMs);
    });
}

void AddressPing::stop() {
    m_running = false;
    m_next.stop();
    m_echo->cancel();
}

void AddressPing::end(AddressCheck outcome) {
    if (!m_running)
        return;
    m_running = false;
    m_next.stop();
    emit ended(outcome);
}

AddressCheck AddressPing::runAndWait(const QString& host) {
    QEventLoop loop;
    AddressCheck outcome = AddressCheck::NotChecked;
    const QMetaObject::Connection connection = connect(this, &AddressPing::ended, &loop, [&](AddressCheck end) {
        outcome = end;
        loop.quit();
    });
    start(host);
    loop.exec();
    disconnect(connection);
    return outcome;
}

AddressCheck checkAddressFree(const QString& host, EchoClient& client, Clock& clock) {
    AddressPing check(client, clock);
    return check.runAndWait(host);
}
