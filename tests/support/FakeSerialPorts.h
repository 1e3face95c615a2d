#pragma once

#include "seams/SerialPortLister.h"

// The ports of a pretend computer, in the order the system would report them.
class FakeSerialPorts : public SerialPortLister {
public:
    QStringList portNames() override {
        ++listings;
        return ports;
    }
    QStringList ports;
    int listings = 0;
};
