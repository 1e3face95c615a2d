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
        {"copy", "copy SOURCE NEW",
         "Duplicate a configuration under a new name with the New dialog's rules; prints the new directory.", runCopy,
         "  SOURCE   the configuration to copy: its files and directories, never a link\n"
         "  NEW      the copy's name; an existing configuration is never replaced"},
        {"export", "export NAME FILE",
         "Write the configuration's parameters as one self-describing XML file; prints the path written.", runExport,
         "  FILE     where to write; an existing file is replaced"},
        {"import", "import FILE [NAME]",
         "Create a configuration from an exported file, validated as OK in the Set Communication dialog; prints "
         "the new directory.",
         runImport,
         "  NAME     the new configuration's name; default the name stored in FILE; an existing configuration\n"
         "           is never replaced\n"
         "  Status 1 with the first failing rule's text or the name's refusal; status 3 for a file that cannot\n"
         "  be read or is not a whole export of this configurator."},
        {"delete", "delete NAME --yes", "Delete a configuration with all its files.", runDelete,
         "  --yes    required: without it nothing is deleted and the usage is wrong"},
        {"show", "show NAME", "Print the general parameters of a configuration, one Element=value a line.", runShow},
        {"set", "set NAME Element=value ...",
         "Change general parameters of a configuration; they are saved only when every rule passes.", runSet,
         "  Element  an element of ParGen.xml as show prints it; Device_Type and Eth_PROTO take the entry's\n"
         "           index, Eth_En_Gateway 1 or 0; an unknown element is wrong usage\n"
         "  Status 1 with the first failing rule's text; the file is then left as it was.\n"
         "  Values that pass the rules but look wrong are saved, each with a \"warning: \" line on standard\n"
         "  error."},
        {"check", "check NAME", "Print the plausibility warnings of the saved general parameters, one a line.",
         runCheck,
         "  Warns of a mask that is not contiguous, an IP address that is its subnet's network or broadcast\n"
         "  address, an enabled gateway outside the subnet or equal to the IP address, and no input and no\n"
         "  output bytes. Status 1 when a rule fails (its text on standard error) or without ParGen.xml."},
        {"image", "image NAME", "Build and write bin/bank.bin of the configuration as Update Device does.", runImage,
         "  Prints the path and the length, and checksum=N for the full bank."},
        {"gsd", "gsd NAME FILE [--force]",
         "Write the PROFIBUS GSD file of the configuration; an existing file is replaced only with --force.", runGsd,
         "  FILE     where to write; \".gsd\" is added unless the name ends in it\n"
         "  --force  replace an existing file (without it: status 1 with the overwrite question's text, which\n"
         "           notes when the existing file offers other modules)\n"
         "  Prints the path and what the file offers, as read back; status 3 when that check fails."},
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
        {"report", "report NAME FILE.pdf",
         "Write the commissioning sheet of the configuration as a PDF document; prints the path written.", runReport,
         "  FILE.pdf where to write; \".pdf\" is added unless the name ends in it; an existing file is\n"
         "           replaced, a symbolic link is not written through\n"
         "  Status 1 when the configuration has no ParGen.xml yet.",
         true},
        {"check-version", "check-version [--server URL]",
         "Ask the maker's server (or URL: scheme, host and port) whether a newer version is published.",
         runCheckVersion},
        {"plan", "plan FILE.csv [--gsd DIR]",
         "Series commissioning: create or change every configuration a plan names, then write its image.", runPlan,
         "  FILE.csv  a header row \"Name\" followed by elements of ParGen.xml as show prints them, then one row\n"
         "            per configuration; comma or semicolon as separator, UTF-8 with or without a byte-order\n"
         "            mark, fields in double quotes where needed. A missing configuration is created, an\n"
         "            existing one starts from the values show prints; an empty cell keeps that value.\n"
         "            Values are taken and checked exactly as set takes and checks them.\n"
         "  --gsd DIR  also write each configuration's GSD file into DIR as NAME.gsd, replacing an existing\n"
         "            file of that name; DIR is created when missing\n"
         "  Every row is checked before anything is written. Rows are counted as a spreadsheet shows them:\n"
         "  the header is row 1, the first configuration row 2; blank lines count but are skipped.\n"
         "  Prints one line per row: NAME, the image's length and, for the full bank, checksum=N.\n"
         "  Status 1 when a row fails, each failing row printed as \"row N: text\" and nothing changed, or\n"
         "  when the header is not Name followed by distinct elements. Status 3 when the plan cannot be\n"
         "  read, or a file cannot be written midway: the rows printed until then were applied."},
        {"modbus",
         "modbus NAME (test | read TABLE START COUNT [--watch MS [--times N]] | write TABLE ADDRESS VALUE --yes) "
         "[--ip ADDRESS] [--port PORT] [--unit ID] [--timeout MS]",
         "Talk to the configuration's gateway over Modbus TCP: the connection test, reads, and one write.", runModbus,
         "  test          read one holding register at address 0; prints how the gateway answered and the\n"
         "                round trip; status 0 for data and for a Modbus exception, which proves the service too\n"
         "  read          TABLE coils, discrete, holding or input; START 0 to 65535; COUNT 1 to 125 registers\n"
         "                or 1 to 2000 bits, the last address 65535 at most; prints \"address value\" a line\n"
         "  --watch MS    read again every MS (100 to 10000), a block of lines per poll, blocks apart by an\n"
         "                empty line; N polls with --times N, else until interrupted\n"
         "  write         TABLE holding or coil; ADDRESS 0 to 65535; VALUE 0 to 65535 or -32768 to -1 for a\n"
         "                register, 0 or 1 for a coil; without --yes nothing is written and the usage is wrong\n"
         "  --ip, --port  the gateway's address and port; default those in the configuration's ParGen.xml\n"
         "  --unit ID     the unit identifier, 0 to 255 (default 1)\n"
         "  --timeout MS  how long one request may take, connection included, 100 to 60000 (default 2000)\n"
         "  Status 1 with the outcome's line on standard error for a refused connection, a time-out, an\n"
         "  answer that is not valid Modbus TCP, and for read and write a Modbus exception; status 2 for\n"
         "  addresses, counts and values out of range."},
    };
    return commands;
}
