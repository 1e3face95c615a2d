#include "seams/EchoOnThread.h"

#include "seams/Clock.h"

#include <QThread>

EchoOnThread::EchoOnThread(EchoClient& client, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_clock(clock) {}

EchoOnThread::~EchoOnThread() {
    wait();
}

void EchoOnThread::wait() {
    if (m_thread)
        m_thread->wait();
}

bool EchoOnThread::setHost(const QString& host) {
    cancel();
    return m_client.setHost(host);
}

bool EchoOnThread::isBusy() const {
    return m_thread && !m_thread->isFinished();
}

void EchoOnThread::cancel() {
    ++m_number;
    wait();
}

void EchoOnThread::send(const QByteArray& data, Done done) {
    cancel();
    const int number = m_number;
    m_thread.reset(QThread::create([this, data] {
        const qint64 sent = m_clock.tickCount();
        m_status = m_client.ping(data);
        m_roundTripMs = m_clock.tickCount() - sent;
    }));
    connect(m_thread.get(), &QThread::finished, this, [this, number, done = std::move(done)] {
        if (number != m_number)
            return;
        wait(); // finished already: the thread is done with the client and its answer
        done(m_status, m_roundTripMs);
    });
    m_thread->start();
}
