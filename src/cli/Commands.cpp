#include "cli/Commands.h"

const QList<CliCommand>& cliCommands() {
    static const QList<CliCommand> commands = {
        {"texts", "texts", "Print the text table of the language as a language file.", runTexts},
        {"image", "image NAME", "Build and write bin/bank.bin of the configuration as Update Device does.", runImage},
    };
    return commands;
}
