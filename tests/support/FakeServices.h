#pragma once

#include "FakeEcho.h"
#include "FakeHttpGet.h"
#include "FakeLauncher.h"
#include "FakeModbus.h"
#include "FakePrompts.h"
#include "FakeSerialPorts.h"
#include "FakeUrlOpener.h"
#include "seams/Services.h"

#include <memory>

// A double for every seam a window talks to. A fixture that holds them hands services() to the
// windows it makes and calls resetFakes() before each test, after those windows are gone.
struct FakeServices {
    FakeServices() { resetFakes(); }

    void resetFakes() {
        echo.reset();
        prompts = FakePrompts();
        urlOpener = FakeUrlOpener();
        http = FakeHttpGet();
        launcher = FakeLauncher();
        ports = FakeSerialPorts();
        modbus = FakeModbusClient();
        clock = FakeClock();
        echo = std::make_unique<FakeEchoClient>(clock);
    }

    Services services() {
        Services services;
        services.prompts = &prompts;
        services.urlOpener = &urlOpener;
        services.httpGet = &http;
        services.launcher = &launcher;
        services.echoClient = echo.get();
        services.clock = &clock;
        services.serialPorts = &ports;
        services.modbus = &modbus;
        return services;
    }

    FakePrompts prompts;
    FakeUrlOpener urlOpener;
    FakeHttpGet http;
    FakeLauncher launcher;
    FakeSerialPorts ports;
    FakeModbusClient modbus;
    FakeClock clock;
    std::unique_ptr<FakeEchoClient> echo; // talks to clock
};
