#pragma once

#include <QByteArray>
#include <QUrl>

#include <functional>
#include <optional>

class QObject;

// Seam: one HTTP GET request, either waited for on the calling thread or answered later.
class HttpGet {
public:
    // The body of a successful answer (status 2xx); nothing on any failure of the request.
    using Answer = std::function<void(std::optional<QByteArray> body)>;

    virtual ~HttpGet() = default;
    // The body of a successful answer (status 2xx); nothing on any failure of the request.
    virtual std::optional<QByteArray> get(const QUrl& url) = 0;
    // Starts the request and returns at once; answer is called once, later, from the calling thread's
    // event loop. When receiver is destroyed first, the request is abandoned and answer never called.
    virtual void getLater(const QUrl& url, QObject* receiver, Answer answer) = 0;
};
