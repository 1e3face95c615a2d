#pragma once

#include "seams/Clock.h"
#include "seams/EchoClient.h"
#include "seams/NetworkHttpGet.h"
#include "seams/ProgramLauncher.h"
#include "seams/QtModbusClient.h"
#include "seams/QtSerialPortLister.h"

// The real seams that need no window, owned for the life of the program: the command line runs on
// these alone, the configurator on these and its window seams (RealServices).
struct RealCoreServices {
    NetworkHttpGet httpGet;
    QProcessLauncher launcher;
    IcmpEchoClient echoClient;
    SystemClock clock;
    QtModbusClient modbus;
    QtSerialPortLister serialPorts;
};
