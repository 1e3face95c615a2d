#pragma once

#include <QByteArray>
#include <QUrl>

// The entry point of the HTTP module (`fabricator_http`), which holds everything that needs Qt
// Network. Only a program that makes a request loads it, so a start-up without a version check
// never maps Qt Network and the libraries it pulls in.
namespace HttpModule {

inline constexpr char FileBaseName[] = "fabricator_http";
inline constexpr char EntryPoint[] = "fabricator_http_get";

// Fills body and returns true for a 2xx answer; false on any failure. Waits on the calling thread.
using Get = bool (*)(const QUrl& url, int timeoutMs, qint64 maxBodyBytes, QByteArray* body);

} // namespace HttpModule
