#pragma once

#include "seams/HttpGet.h"
#include "seams/NetworkHttpGet.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

// Answers every request with the same body, or fails it when none is set; records the addresses.
// A request that does not wait is answered from the event loop, or only on releaseHeld() while
// holdAnswers is set. relayTo(server) sends every request for real to that server instead (a local
// one), keeping the path and query, so that a window's requests can meet a real slow answer.
class FakeHttpGet : public HttpGet {
public:
    struct Held {
        QPointer<QObject> receiver;
        Answer done;
    };

    std::optional<QByteArray> get(const QUrl& url) override {
        requested.append(url);
        if (m_relay)
            return m_relay->get(relayed(url));
        return answer;
    }

    void getLater(const QUrl& url, QObject* receiver, Answer done) override {
        requested.append(url);
        if (m_relay) {
            m_relay->getLater(relayed(url), receiver, std::move(done));
            return;
        }
        held.append({QPointer<QObject>(receiver), std::move(done)});
        if (!holdAnswers)
            QTimer::singleShot(0, receiver, [this] { releaseHeld(); });
    }

    // Answers the requests that did not wait, except those whose receiver is gone.
    void releaseHeld() {
        const QList<Held> due = std::exchange(held, {});
        for (const Held& request : due) {
            if (request.receiver)
                request.done(answer);
        }
    }

    void relayTo(const QUrl& server, int timeoutMs = NetworkHttpGet::DefaultTimeoutMs) {
        m_server = server;
        m_relay = std::make_shared<NetworkHttpGet>(timeoutMs);
    }

    std::optional<QByteArray> answer;
    QList<QUrl> requested;
    bool holdAnswers = false;

    // The requests that did not wait and have no answer yet.
    QList<Held> held;

private:
    QUrl relayed(const QUrl& url) const {
        QUrl target = url;
        target.setScheme(m_server.scheme());
        target.setHost(m_server.host());
        target.setPort(m_server.port());
        return target;
    }

    QUrl m_server;
    std::shared_ptr<NetworkHttpGet> m_relay;
};
