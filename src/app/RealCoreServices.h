#pragma once

#include "common/NetworkHttpGet.h"
#include "update/Clock.h"
#include "update/EchoClient.h"
#include "update/UpdaterLaunch.h"

// The real seams that need no window, owned for the life of the program: the command line runs on
// these alone, the configurator on these and its window seams (RealServices).
struct RealCoreServices {
    NetworkHttpGet httpGet;
    QProcessLauncher launcher;
    IcmpEchoClient echoClient;
    SystemClock clock;
};
