#include "common/NetworkHttpGet.h"

#include "common/HttpModule.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLibrary>

namespace {

QStringList moduleDirectories() {
    QStringList directories = QCoreApplication::libraryPaths();
    directories.append(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(FABRICATOR_MODULE_DIR)));
    return directories;
}

HttpModule::Get loadModule() {
    QStringList failures;
    for (const QString& directory : moduleDirectories()) {
        // A loaded library stays loaded when its QLibrary goes: Qt Network keeps global state.
        QLibrary library(QDir(directory).filePath(QLatin1String(HttpModule::FileBaseName)));
        if (const auto entry = reinterpret_cast<HttpModule::Get>(library.resolve(HttpModule::EntryPoint)))
            return entry;
        failures.append(library.errorString());
    }
    qWarning().noquote() << "The HTTP module could not be loaded, so no request can be made:"
                         << failures.join(QStringLiteral("; "));
    return nullptr;
}

} // namespace

NetworkHttpGet::NetworkHttpGet(int timeoutMs, qint64 maxBodyBytes)
    : m_timeoutMs(timeoutMs)
    , m_maxBodyBytes(maxBodyBytes) {}

std::optional<QByteArray> NetworkHttpGet::get(const QUrl& url) {
    static const HttpModule::Get moduleGet = loadModule();
    QByteArray body;
    if (!moduleGet || !moduleGet(url, m_timeoutMs, m_maxBodyBytes, &body))
        return std::nullopt;
    return body;
}
