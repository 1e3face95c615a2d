#pragma once

#include "update/SerialPortLister.h"

// The ports the system reports.
class QtSerialPortLister : public SerialPortLister {
public:
    QStringList portNames() override;
};
