#pragma once

#include "seams/HttpGet.h"

#include <QByteArray>
#include <QUrl>

class QObject;

// The entry points of the HTTP module (`fabricator_http`), which holds everything that needs Qt
// Network. Only a program that makes a request loads it, so a start-up without a version check
// never maps Qt Network and the libraries it pulls in.
namespace HttpModule {

inline constexpr char FileBaseName[] = "fabricator_http";
inline constexpr char EntryPoint[] = "fabricator_http_get";
inline constexpr char StartEntryPoint[] = "fabricator_http_start";

// Fills reply with how the request ended. Waits on the calling thread.
using Get = void (*)(const QUrl& url, int timeoutMs, qint64 maxBodyBytes, HttpReply* reply);

// Called once with how the request ended.
using Done = HttpGet::Answer;
// Starts a request and returns at once; done runs from the event loop. The request belongs to
// receiver: destroyed with it, it is abandoned without calling done.
using Start = void (*)(const QUrl& url, int timeoutMs, qint64 maxBodyBytes, QObject* receiver, const Done& done);

} // namespace HttpModule
