#pragma once

class HttpGet;
class ModbusClient;
class Clock;
class EchoClient;
class ProgramLauncher;
class Prompts;
class SerialPortLister;
class UrlOpener;

// The seams to the outside world that the windows use. The application owns the real ones; tests
// hand in doubles.
struct Services {
    Prompts* prompts = nullptr;
    UrlOpener* urlOpener = nullptr;
    HttpGet* httpGet = nullptr;
    ProgramLauncher* launcher = nullptr;
    EchoClient* echoClient = nullptr;
    Clock* clock = nullptr;
    SerialPortLister* serialPorts = nullptr;
    ModbusClient* modbus = nullptr;
};
