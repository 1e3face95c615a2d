/*
 * Lists the system's serial ports by name, in the order Qt reports them.
 */
#include "update/QtSerialPortLister.h"

#include <QSerialPortInfo>

QStringList QtSerialPortLister::portNames() {
    QStringList names;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
        names.append(port.portName());
    return names;
}
