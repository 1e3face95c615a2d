/*
 * Makes GET requests through a module that is loaded at the first request, not when the object is
 * made.
 */
#include "common/NetworkHttpGet.h"

#include "common/HttpModule.h"
#include "common/Modules.h"

#include <QDebug>

namespace {

HttpModule::Get loadModule() {
    QStringList failures;
    if (const QFunctionPointer entry = Modules::resolve(HttpModule::FileBaseName, HttpModule::EntryPoint, &failures))
        return reinterpret_cast<HttpModule::Get>(entry);
    qWarning().noquote() << "The HTTP module could not be loaded, so no request can be made:"
                         << failures.join(QStringLiteral("; "));
    return nullptr;
}

} // namespace

NetworkHttpGet::NetworkHttpGet(int timeoutMs, qint64 maxBodyBytes)
    : m_timeoutMs(timeoutMs)
    , m_maxBodyBytes(maxBodyBytes) {}

std::optional<QByteArray> NetworkHttpGet::get(const QUrl& url) {
    // The static is shared by all objects and set once. A failed load is kept as well, so later
    // requests return nothing without another attempt or warning.
    static const HttpModule::Get moduleGet = loadModule();
    QByteArray body;
    if (!moduleGet || !moduleGet(url, m_timeoutMs, m_maxBodyBytes, &body))
        return std::nullopt;
    return body;
}
