#pragma once

#include "common/Services.h"
#include "common/DesktopUrlOpener.h"
#include "common/NetworkHttpGet.h"
#include "common/Prompts.h"
#include "update/Clock.h"
#include "update/EchoClient.h"
#include "update/QtSerialPortLister.h"
#include "update/UpdaterLaunch.h"

// The real seams to the outside world, owned for the life of the program and handed to the windows.
class RealServices {
public:
    Services services() {
        Services result;
        result.prompts = &m_prompts;
        result.urlOpener = &m_urlOpener;
        result.httpGet = &m_httpGet;
        result.launcher = &m_launcher;
        result.echoClient = &m_echoClient;
        result.clock = &m_clock;
        result.serialPorts = &m_serialPorts;
        return result;
    }

private:
    MessageBoxPrompts m_prompts;
    DesktopUrlOpener m_urlOpener;
    NetworkHttpGet m_httpGet;
    QProcessLauncher m_launcher;
    IcmpEchoClient m_echoClient;
    SystemClock m_clock;
    QtSerialPortLister m_serialPorts;
};
