#include "cli/Commands.h"

const QList<CliCommand>& cliCommands() {
    static const QList<CliCommand> commands = {
        {"texts", "texts", "Print the text table of the language as a language file.", runTexts},
        {"list", "list", "List the configurations as the Open dialog does.", runList},
        {"new", "new NAME", "Create a configuration with the New dialog's rules; prints its directory.", runNew},
        {"show", "show NAME", "Print the general parameters of a configuration, one Element=value a line.", runShow},
        {"set", "set NAME Element=value ...",
         "Change general parameters of a configuration; they are saved only when every rule passes.", runSet},
        {"image", "image NAME", "Build and write bin/bank.bin of the configuration as Update Device does.", runImage},
        {"gsd", "gsd NAME FILE [--force]",
         "Write the PROFIBUS GSD file of the configuration; an existing file is replaced only with --force.", runGsd},
        {"update", "update NAME (--port PORT | --ip ADDRESS) [--options LIST] [--print]",
         "Build bank.bin and start the updater that fits the device, as Update Device does (--print: only show it).",
         runUpdate},
        {"ping", "ping ADDRESS", "The ping check of the Ethernet update dialog.", runPing},
        {"check-version", "check-version [--server URL]",
         "Ask the maker's server (or URL: scheme, host and port) whether a newer version is published.",
         runCheckVersion},
    };
    return commands;
}
