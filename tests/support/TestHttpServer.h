#pragma once

#include <memory>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

// A small HTTP server on 127.0.0.1 for the tests: it records each request's head and answers every
// request the same way (a fixed raw response, at once or after a delay, no answer at all, a body
// without end, or one in small chunks without end).
class TestHttpServer : public QObject {
public:
    enum class Mode { Respond, Silent, Endless, EndlessChunks };

    TestHttpServer() {
        connect(&m_server, &QTcpServer::newConnection, this, &TestHttpServer::onNewConnection);
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    bool isListening() const { return m_server.isListening(); }
    QUrl url() const {
        QUrl result;
        result.setScheme(QStringLiteral("http"));
        result.setHost(QStringLiteral("127.0.0.1"));
        result.setPort(m_server.serverPort());
        return result;
    }

    // A complete response with the given status line and body; the connection closes after it.
    static QByteArray response(const QByteArray& body, const QByteArray& status = "200 OK",
                               const QByteArray& extraHeaders = QByteArray()) {
        return "HTTP/1.0 " + status +
               "\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" +
               extraHeaders + "Connection: close\r\n\r\n" + body;
    }

    void respondWith(const QByteArray& raw) {
        m_mode = Mode::Respond;
        m_response = raw;
    }
    void setMode(Mode mode) { m_mode = mode; }
    // The response is sent that long after the request has come in.
    void setDelay(int ms) { m_delayMs = ms; }

    // The head of each request received, in order.
    QList<QByteArray> requests;

private:
    void onNewConnection() {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            // Owned by the connection below, so it goes with the socket even when the server is
            // destroyed first (its children's destroyed signals then reach no slot of its own).
            auto head = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, head] {
                const bool complete = head->contains("\r\n\r\n");
                *head += socket->readAll();
                if (complete || !head->contains("\r\n\r\n"))
                    return;
                requests.append(head->left(head->indexOf("\r\n\r\n") + 4));
                answer(socket);
            });
        }
    }

    void answer(QTcpSocket* socket) {
        switch (m_mode) {
        case Mode::Respond: {
            const auto respond = [socket, raw = m_response] {
                socket->write(raw);
                socket->disconnectFromHost();
            };
            if (m_delayMs > 0)
                QTimer::singleShot(m_delayMs, socket, respond);
            else
                respond();
            break;
        }
        case Mode::Silent:
            break;
        case Mode::Endless: {
            // A body without length that goes on until the client gives up (bounded, to be safe).
            socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\nVER. 2.003");
            auto sent = std::make_shared<qint64>(0);
            connect(socket, &QTcpSocket::bytesWritten, socket, [socket, sent](qint64 written) {
                *sent += written;
                if (*sent < qint64{16} * 1024 * 1024 && socket->state() == QAbstractSocket::ConnectedState)
                    socket->write(QByteArray(4096, ' '));
            });
            break;
        }
        case Mode::EndlessChunks: {
            // Chunks of one byte each, as fast as the connection takes them (bounded, to be safe).
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n\r\n");
            QByteArray chunks;
            for (int i = 0; i < 4096; ++i)
                chunks += "1\r\n \r\n";
            auto sent = std::make_shared<qint64>(0);
            connect(socket, &QTcpSocket::bytesWritten, socket, [socket, sent, chunks](qint64 written) {
                *sent += written;
                if (*sent < qint64{512} * 1024 * 1024 && socket->state() == QAbstractSocket::ConnectedState &&
                    socket->bytesToWrite() < 4 * chunks.size())
                    socket->write(chunks);
            });
            for (int i = 0; i < 4; ++i)
                socket->write(chunks);
            break;
        }
        }
    }

    QTcpServer m_server;
    Mode m_mode = Mode::Respond;
    QByteArray m_response;
    int m_delayMs = 0;
};
