#pragma once

#include "seams/SerialPortLister.h"

// The ports the system reports, through the serial port module (update/SerialModule.h).
class QtSerialPortLister : public SerialPortLister {
public:
    QStringList portNames() override;
};
