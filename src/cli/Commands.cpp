#include "cli/Commands.h"

const QList<CliCommand>& cliCommands() {
    static const QList<CliCommand> commands = {
        {"texts", "texts", "Print the text table of the language as a language file.", runTexts},
    };
    return commands;
}
