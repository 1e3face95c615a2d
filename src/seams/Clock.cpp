/*
 * Pauses the calling thread, then processes the application's pending events.
 */
#include "seams/Clock.h"

#include <QCoreApplication>
#include <QThread>

void SystemClock::sleepAndProcessMessages(int ms) {
    QThread::msleep(ulong(ms));
    QCoreApplication::processEvents();
}
