#pragma once

#include "seams/DesktopUrlOpener.h"
#include "seams/Prompts.h"
#include "seams/RealCoreServices.h"
#include "seams/Services.h"

// The real seams to the outside world, owned for the life of the program and handed to the windows.
class RealServices {
public:
    Services services() {
        Services result;
        result.prompts = &m_prompts;
        result.urlOpener = &m_urlOpener;
        result.httpGet = &m_core.httpGet;
        result.launcher = &m_core.launcher;
        result.echoClient = &m_core.echoClient;
        result.clock = &m_core.clock;
        result.serialPorts = &m_core.serialPorts;
        result.modbus = &m_core.modbus;
        return result;
    }

private:
    MessageBoxPrompts m_prompts;
    DesktopUrlOpener m_urlOpener;
    RealCoreServices m_core;
};
