#pragma once

#include "seams/EchoClient.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class QThread;

// An echo client's requests sent from a thread of their own, one at a time, so that the event loop of
// the thread that sends them goes on while each waits for its reply (for at most the client's
// time-out). Every check that pings uses the client through this: the window's thread never waits on
// an echo socket.
class EchoOnThread : public QObject {
public:
    // The status of the attempt, nothing when no request could be sent; and its round trip on the clock.
    using Done = std::function<void(const std::optional<EchoReplyStatus>& status, qint64 roundTripMs)>;

    EchoOnThread(EchoClient& client, Clock& clock, QObject* parent = nullptr);
    // Waits for a request under way.
    ~EchoOnThread() override;
    EchoOnThread(const EchoOnThread&) = delete;
    EchoOnThread& operator=(const EchoOnThread&) = delete;

    // Sets the host of the next requests, as EchoClient::setHost does, once no request is under way.
    bool setHost(const QString& host);
    // Sends one request carrying data and returns at once; done is told from the event loop of this
    // object's thread when the attempt has ended, unless cancel() or another send() comes first. A
    // request under way is waited for before the next one is sent.
    void send(const QByteArray& data, Done done);
    bool isBusy() const;
    // Waits for the request under way, whose end is then never told.
    void cancel();

private:
    void wait();

    EchoClient& m_client;
    Clock& m_clock;
    std::unique_ptr<QThread> m_thread;
    int m_number = 0;
    // Written by the request's thread, read here once it has finished.
    std::optional<EchoReplyStatus> m_status;
    qint64 m_roundTripMs = 0;
};
