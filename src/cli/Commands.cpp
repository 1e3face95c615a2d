#include "cli/Commands.h"

namespace {

const char* const ExitStatuses = "exit status:\n"
                                 "  0  done\n"
                                 "  1  refused by a rule of the system; the refusal names the configuration\n"
                                 "  2  wrong usage: unknown command or option, missing or extra argument\n"
                                 "  3  a file that cannot be read, parsed or written";

} // namespace

QString commandHelp(const CliCommand& command) {
    QString text = QStringLiteral("usage: fabricator-cli %1\n%2\n")
                       .arg(QLatin1String(command.usage), QLatin1String(command.summary));
    if (*command.details)
        text += QLatin1String(command.details) + QLatin1Char('\n');
    return text + QLatin1String(ExitStatuses);
}

const QList<CliCommand>& cliCommands() {
    static const QList<CliCommand> commands = {
        {"texts", "texts", "Print the text table of the language as a language file.", runTexts},
        {"list", "list", "List the configurations as the Open dialog does.", runList},
        {"new", "new NAME", "Create a configuration with the New dialog's rules; prints its directory.", runNew,
         "  NAME     the configuration's name, which becomes its directory under PROJECTS"},
        {"show", "show NAME", "Print the general parameters of a configuration, one Element=value a line.", runShow},
        {"set", "set NAME Element=value ...",
         "Change general parameters of a configuration; they are saved only when every rule passes.", runSet,
         "  Element  an element of ParGen.xml as show prints it; Device_Type and Eth_PROTO take the entry's\n"
         "           index, Eth_En_Gateway 1 or 0; an unknown element is wrong usage\n"
         "  Status 1 with the first failing rule's text; the file is then left as it was."},
        {"image", "image NAME", "Build and write bin/bank.bin of the configuration as Update Device does.", runImage,
         "  Prints the path and the length, and checksum=N for the full bank."},
        {"gsd", "gsd NAME FILE [--force]",
         "Write the PROFIBUS GSD file of the configuration; an existing file is replaced only with --force.", runGsd,
         "  FILE     where to write; \".gsd\" is added unless the name ends in it\n"
         "  --force  replace an existing file (without it: status 1 with the overwrite question's text)"},
        {"update", "update NAME (--port PORT | --ip ADDRESS) [--options LIST] [--print]",
         "Build bank.bin and start the updater that fits the device, as Update Device does (--print: only show it).",
         runUpdate,
         "  PORT     a serial port as the port list shows it (COM3, ttyUSB0)\n"
         "  ADDRESS  the device's address, four decimal octets (192.168.0.5)\n"
         "  LIST     a comma-separated subset of FW,FR,PW,PR; default all four, empty for none\n"
         "  --print  print the updater and its parameter string and start nothing\n"
         "  The port or address is remembered in the configuration's Device.xml (not with --print), and the\n"
         "  update dialogs offer it the next time.\n"
         "  Status 1 also when the device does not answer the ping check, or when the updater ends with\n"
         "  another code than 0 or is still running after 150 s."},
        {"ping", "ping ADDRESS", "The ping check of the Ethernet update dialog.", runPing,
         "  ADDRESS  the device's address, four decimal octets\n"
         "  Status 1 unless the device is found."},
        {"check-version", "check-version [--server URL]",
         "Ask the maker's server (or URL: scheme, host and port) whether a newer version is published.",
         runCheckVersion},
    };
    return commands;
}
