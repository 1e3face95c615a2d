#pragma once

#include "seams/ModbusClient.h"
#include "seams/QtModbusClient.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <array>
#include <memory>
#include <optional>

// A gateway behind a fake Modbus client. Every request is recorded and answered from the event loop,
// or only on releaseHeld() while holdAnswers is set. The answer is outcome when that is set (the same
// for every request), else respond's when that is set, else the bank's: a read gives the values the
// bank holds (0 where it holds none), a write changes the bank and is confirmed. relayToReal() sends
// every request to the real client instead, for a local server named in the target.
class FakeModbusClient : public ModbusClient {
public:
    struct Sent {
        ModbusTarget target;
        ModbusRequest request;
    };
    struct Held {
        QPointer<QObject> receiver;
        ModbusRequest request;
        Done done;
    };

    void send(const ModbusTarget& target, const ModbusRequest& request, QObject* receiver, Done done) override {
        sent.append({target, request});
        if (m_real) {
            m_real->send(target, request, receiver, std::move(done));
            return;
        }
        held.append({QPointer<QObject>(receiver), request, std::move(done)});
        if (!holdAnswers)
            QTimer::singleShot(0, receiver, [this] { releaseHeld(); });
    }

    // Answers the requests that wait, except those whose receiver is gone; how many were answered.
    int releaseHeld() {
        const QList<Held> due = std::exchange(held, {});
        int answered = 0;
        for (const Held& request : due) {
            if (request.receiver) {
                request.done(answerTo(request.request));
                ++answered;
            }
        }
        return answered;
    }

    ModbusOutcome answerTo(const ModbusRequest& request) {
        if (outcome)
            return *outcome;
        if (respond)
            return respond(request);
        QMap<quint16, quint16>& table = bank[std::size_t(request.table)];
        if (request.kind == ModbusRequest::Kind::Write) {
            table[request.address] = request.value;
            return ModbusOutcome::answered({request.value}, roundTripMs);
        }
        QList<quint16> values;
        for (int i = 0; i < request.count; ++i)
            values.append(table.value(quint16(request.address + i)));
        return ModbusOutcome::answered(values, roundTripMs);
    }

    void relayToReal() { m_real = std::make_shared<QtModbusClient>(); }

    std::optional<ModbusOutcome> outcome;
    std::function<ModbusOutcome(const ModbusRequest&)> respond;
    // The values of the four tables, by address.
    std::array<QMap<quint16, quint16>, 4> bank;
    double roundTripMs = 1;

    QList<Sent> sent;
    bool holdAnswers = false;
    // The requests that have no answer yet.
    QList<Held> held;

private:
    std::shared_ptr<QtModbusClient> m_real;
};
