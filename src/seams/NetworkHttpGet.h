#pragma once

#include "seams/HttpGet.h"

// GET over the network: no redirects followed, no cookies sent or kept, no cache. With get the
// caller's thread waits in a local event loop that leaves user input aside, so windows repaint but
// take no clicks or keys meanwhile; getLater returns at once and leaves the event loop to the caller. A request that
// takes longer than the time-out or whose body grows beyond the size limit is abandoned and counts as a failure, so
// that no server can hold the caller forever; no more of a body than the limit is ever held.
//
// The work is done by the HTTP module, loaded with the first request from the program's library
// paths (its own directory first) or from the installed module directory. A module that cannot be
// loaded makes every request fail, with one warning that says why.
class NetworkHttpGet : public HttpGet {
public:
    static constexpr int DefaultTimeoutMs = 15000;
    static constexpr qint64 DefaultMaxBodyBytes = qint64(64) * 1024;

    explicit NetworkHttpGet(int timeoutMs = DefaultTimeoutMs, qint64 maxBodyBytes = DefaultMaxBodyBytes);

    HttpReply get(const QUrl& url) override;
    void getLater(const QUrl& url, QObject* receiver, Answer answer) override;

private:
    int m_timeoutMs;
    qint64 m_maxBodyBytes;
};
