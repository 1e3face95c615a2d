#pragma once

#include <QStringList>

// Seam: the serial ports of this computer.
class SerialPortLister {
public:
    virtual ~SerialPortLister() = default;
    // The names of the ports present (COM3, ttyUSB0 ...), in no particular order.
    virtual QStringList portNames() = 0;
};
