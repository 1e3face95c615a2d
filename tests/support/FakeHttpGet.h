#pragma once

#include "seams/HttpGet.h"
#include "seams/NetworkHttpGet.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>

// Answers every request the same way: with reply when it is set, else with answer as the body of a
// 200, else with no answer; records the addresses. A request that does not wait is answered from the
// event loop, or only on releaseHeld() while holdAnswers is set. relayTo(server) sends every request
// for real to that server instead (a local one), keeping the path and query, so that a window's
// requests can meet a real slow answer.
class FakeHttpGet : public HttpGet {
public:
    struct Held {
        QPointer<QObject> receiver;
        Answer done;
    };

    HttpReply get(const QUrl& url) override {
        requested.append(url);
        if (m_relay)
            return m_relay->get(relayed(url));
        return prepared();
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
                request.done(prepared());
        }
    }

    void relayTo(const QUrl& server, int timeoutMs = NetworkHttpGet::DefaultTimeoutMs) {
        m_server = server;
        m_relay = std::make_shared<NetworkHttpGet>(timeoutMs);
    }

    HttpReply prepared() const {
        if (reply)
            return *reply;
        return answer ? HttpReply::withBody(*answer) : HttpReply();
    }

    std::optional<HttpReply> reply;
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
