#include "seams/NetworkHttpGet.h"

#include "base/Modules.h"
#include "seams/HttpModule.h"

#include <QDebug>
#include <QTimer>

namespace {

// The cast checks nothing: EntryPoint must be the exact signature that the module exports under
// the name given.
template <class EntryPoint>
EntryPoint loadModule(const char* entryPoint) {
    QStringList failures;
    if (const QFunctionPointer entry = Modules::resolve(HttpModule::FileBaseName, entryPoint, &failures))
        return reinterpret_cast<EntryPoint>(entry);
    qWarning().noquote() << "The HTTP module could not be loaded, so no request can be made:"
                         << failures.join(QStringLiteral("; "));
    return nullptr;
}

} // namespace

NetworkHttpGet::NetworkHttpGet(int timeoutMs, qint64 maxBodyBytes)
    : m_timeoutMs(timeoutMs)
    , m_maxBodyBytes(maxBodyBytes) {}

HttpReply NetworkHttpGet::get(const QUrl& url) {
    static const HttpModule::Get moduleGet = loadModule<HttpModule::Get>(HttpModule::EntryPoint);
    HttpReply reply;
    if (moduleGet)
        moduleGet(url, m_timeoutMs, m_maxBodyBytes, &reply);
    return reply;
}

void NetworkHttpGet::getLater(const QUrl& url, QObject* receiver, Answer answer) {
    static const HttpModule::Start moduleStart = loadModule<HttpModule::Start>(HttpModule::StartEntryPoint);
    if (moduleStart) {
        moduleStart(url, m_timeoutMs, m_maxBodyBytes, receiver, answer);
        return;
    }
    // Failed at once, but answered from the event loop all the same, as the caller expects; by a
    // timer of the receiver's, so that it goes with it.
    auto* later = new QTimer(receiver);
    later->setSingleShot(true);
    QObject::connect(later, &QTimer::timeout, later, [later, answer = std::move(answer)] {
        later->deleteLater();
        answer(HttpReply());
    });
    later->start(0);
}
