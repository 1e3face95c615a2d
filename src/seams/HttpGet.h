#pragma once

#include <QByteArray>
#include <QUrl>

#include <functional>

class QObject;

// How one GET ended: exactly one of these.
struct HttpReply {
    enum class Kind {
        Body,     // a 2xx answer, its whole body within the size limit
        Status,   // the server answered with another status (a redirect, 404, 500): status says which
        TooLong,  // the body grew beyond the size limit
        Refused,  // the connection was refused
        NoAnswer, // no whole answer: no connection, no such host, the time-out, a transfer broken off
    };
    Kind kind = Kind::NoAnswer;
    int status = 0;  // the HTTP status of Body and Status
    QByteArray body; // Body: the answer's body

    bool ok() const { return kind == Kind::Body; }

    static HttpReply withBody(QByteArray body, int status = 200) {
        HttpReply reply;
        reply.kind = Kind::Body;
        reply.status = status;
        reply.body = std::move(body);
        return reply;
    }
    static HttpReply failed(Kind kind, int status = 0) {
        HttpReply reply;
        reply.kind = kind;
        reply.status = status;
        return reply;
    }
};

// Seam: one HTTP GET request, either waited for on the calling thread or answered later.
class HttpGet {
public:
    using Answer = std::function<void(const HttpReply& reply)>;

    virtual ~HttpGet() = default;
    // Waits for the request's end.
    virtual HttpReply get(const QUrl& url) = 0;
    // Starts the request and returns at once; answer is called once, later, from the calling thread's
    // event loop. When receiver is destroyed first, the request is abandoned and answer never called.
    virtual void getLater(const QUrl& url, QObject* receiver, Answer answer) = 0;
};
