#include "seams/QtModbusClient.h"

#include "base/Modules.h"
#include "seams/ModbusModule.h"

#include <QDebug>
#include <QTimer>

namespace {

ModbusModule::Send loadModule() {
    QStringList failures;
    if (const QFunctionPointer entry =
            Modules::resolve(ModbusModule::FileBaseName, ModbusModule::SendEntryPoint, &failures))
        return reinterpret_cast<ModbusModule::Send>(entry);
    qWarning().noquote() << "The Modbus module could not be loaded, so no gateway can be reached:"
                         << failures.join(QStringLiteral("; "));
    return nullptr;
}

} // namespace

void QtModbusClient::send(const ModbusTarget& target, const ModbusRequest& request, QObject* receiver, Done done) {
    static const ModbusModule::Send moduleSend = loadModule();
    if (moduleSend) {
        moduleSend(target, request, receiver, done);
        return;
    }
    // Failed at once, but answered from the event loop all the same, as the caller expects; by a
    // timer of the receiver's, so that it goes with it.
    auto* later = new QTimer(receiver);
    later->setSingleShot(true);
    QObject::connect(later, &QTimer::timeout, later, [later, done = std::move(done)] {
        const Done call = done; // the receiver, and this timer with it, may go in done
        later->deleteLater();
        call(ModbusOutcome::failed(ModbusOutcome::Kind::NoConnection, 0));
    });
    later->start(0);
}
