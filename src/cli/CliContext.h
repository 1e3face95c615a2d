#pragma once

#include "base/Result.h"
#include "modbus/GatewayCheck.h"
#include "workspace/Workspace.h"

#include <QStringList>
#include <QTextStream>

#include <memory>

class Clock;
class EchoClient;
class HttpGet;
class ModbusClient;
class ProgramLauncher;
class SerialPortLister;
class SheetRenderer;
class QIODevice;

// Exit statuses of the command-line companion.
namespace Exit {
constexpr int Done = 0;
constexpr int Refused = 1; // refused by a rule of the system
constexpr int Usage = 2;   // unknown command or option, missing argument
constexpr int IoError = 3; // a file that cannot be read, parsed or written, or no usable answer from a server
// The standard output's reader has gone (cmd | head): the program ends quietly, as by SIGPIPE.
constexpr int OutputGone = 141;
} // namespace Exit

// The seams to the outside world that the commands use.
struct CliSeams {
    ProgramLauncher& launcher;
    EchoClient& echoClient;
    Clock& clock;
    HttpGet& httpGet;
    SheetRenderer& sheetRenderer;
    ModbusClient& modbus;
    SerialPortLister& serialPorts;
};

// What every command works with: the workspace, started as the GUI starts it, the two output
// streams and the seams. Results go to standard output, refusals and errors to standard error; both
// escape control characters and those that change the text's direction, whatever prints them.
class CliContext {
    // What out and err write through, made safe for a terminal (cli/TerminalText.h). Declared first,
    // so that the streams, which hand what they still hold to them as they go, go first.
    std::unique_ptr<QIODevice> m_safeOutput;
    std::unique_ptr<QIODevice> m_safeError;

public:
    // The devices stay open while the context lives; both streams write UTF-8.
    CliContext(QIODevice* standardOutput, QIODevice* standardError, const CliSeams& givenSeams, const QString& ownDir);

    Workspace ws;
    QTextStream out;
    QTextStream err;
    CliSeams seams;
    // The program's own directory: the workspace is looked for from there when none is named.
    QString programDir;
    // The whole usage of the command that runs (the program's before a command is known); a usage
    // error repeats it.
    QString help;
    // The configuration the command works on, once it has named one; refusals and errors name it.
    QString configuration;
    // Test seam: how long update waits for the gateway after the updater (30 s).
    int gatewayCheckLimitMs = GatewayCheck::DefaultLimitMs;

    // Writes the lines of a file to standard output as they are, their CR LF line ends too; only
    // control characters and those that change the text's direction are escaped.
    void writeRaw(const QByteArray& bytes);
    // Whether standard output's reader has gone, so that nothing printed can arrive any more: a command
    // that goes on printing then ends with Exit::OutputGone. Written out first.
    bool standardOutputGone();

    // Opens the named configuration as the Open dialog would. Only a directory directly inside PROJECTS
    // is a configuration: a name that could lead elsewhere is refused like a missing one (text 18).
    // Either way the name becomes the configuration that refusals name.
    bool openConfiguration(const QString& name);

    // Prints text i of the table on standard error and returns Exit::Refused.
    int refuse(int textIndex);
    // Refuses the configuration that openConfiguration did not open: with the name rule's own text
    // when the name breaks a rule of its own (a leading ".", too long), otherwise as not valid (text 18).
    int refuseConfiguration();
    // Prints "warning: " and the text on standard error.
    void warn(const QString& text);
    // Prints the failure's text on standard error, after the configuration's name when a command has
    // named one ("Plant: Error! Project not Valid"; control characters escaped), and returns the status of its kind: 1
    // for a refusal, 3 for a file.
    int fail(const Failure& failure);
    // Prints the problem and the whole usage (help) on standard error; returns Exit::Usage.
    int usageError(const QString& problem);

private:
    QIODevice* m_standardOutput;
};
