/*
 * Holds the command line's declarations as constant tables and finds commands in them by name.
 * Each accessor builds its table as a static local at its first call and hands out the same object
 * by const reference afterwards, so nothing here changes once it is built. commandsNamed walks the
 * command table and returns pointers into it; the run function stored in an entry is what leads
 * from the table to a command's work. The command table copies the shared argument and option list
 * above it when it is built, so cliCommands must not be called first from the initialiser of a
 * global in another source file, where those two may not exist yet.
 */
#include "cli/Commands.h"

#include "cli/CliContext.h"

namespace {

using Count = CliArgument::Count;
using Need = CliOption::Need;

// The argument most commands begin with.
const CliArgument Configuration{
    "NAME", "the configuration, as list prints it", Count::One, {}, false, CliValue::Configuration};

// Where the modbus commands send their requests.
const QList<CliOption> ModbusOptions = {
    {"--ip", "ADDRESS", "the gateway's IP address; default: the one in the configuration's ParGen.xml", Need::Optional,
     true},
    {"--port", "PORT", "the gateway's Modbus TCP port, 1 to 65535; default: the configuration's", Need::Optional, true},
    {"--unit", "ID", "the unit identifier, 0 to 255 (default 1)", Need::Optional, true},
    {"--timeout", "MS", "how long one request may take, the connection included, 100 to 60000 (default 2000)",
     Need::Optional, true},
};

} // namespace

// The texts are string literals and the object is static, so both the reference and the pointers
// inside it can be kept without copying.
const CliProgram& cliProgram() {
    // The fields are filled by position and all four are const char*, so the compiler cannot
    // notice two that are swapped. Neighbouring literals join into one text: each piece needs its
    // own trailing space, and the blank line (\n\n) is what divides the description into
    // paragraphs. A comma ends a field. Without the one after the purpose, purpose and description
    // would become one text, the conventions would move into description, and conventions would be
    // left a null pointer.
    static const CliProgram program{
        "fabricator-cli", "the command-line companion of the Fabricator configurator",
        "fabricator-cli runs the steps of the configurator of the RI41830 gateway without a window, with the same "
        "rules, messages and files: configurations, their general parameters, the configuration image, the PROFIBUS "
        "GSD file, the device update, the commissioning sheet and series plans. It reads Fabricator.xml but never "
        "writes it.\n\n"
        "Messages are the configurator's own texts in the chosen language. Results go to standard output, one item a "
        "line, UTF-8; refusals and errors go to standard error, after the name of the configuration they concern.",
        "An argument that begins with -- is an option, and an option's value may follow it or be joined to it with "
        "= (--gsd=DIR); -- alone ends the options, so that a name that begins with -- can be given."};
    // Returned by reference to the one object, which is built at the first call; later calls cost
    // no construction.
    return program;
}

// These options stand before the command and are kept apart from the commands' own, so the same
// word can be declared in both places without a clash. The name with its dashes is also the key
// under which a setting is found after reading, for example "--workspace", so renaming one here
// means changing the code that asks for it.
const QList<CliGlobalOption>& cliGlobalOptions() {
    using Kind = CliGlobalOption::Kind;
    // The kind decides how an entry is read, so valueName and kind have to agree: the two Setting
    // entries name a value (DIR, NAME), while the Alone and Hidden ones leave it empty. With
    // "--language NAME list", the setting is stored and reading goes on to the command list;
    // "--version list" is wrong usage, because --version does its work instead of a command. The
    // value kind after Setting matters to the shell's completion, which can then offer directories
    // for --workspace and language files for --language.
    static const QList<CliGlobalOption> options = {
        {"--workspace", "DIR",
         "the directory that holds MASTER, PROJECTS, LANGUAGE and Fabricator.xml; default: the one the configurator "
         "uses. A directory that does not exist yet is made, but only its last level.",
         Kind::Setting, CliValue::Directory},
        {"--language", "NAME",
         "the language of the messages, the file NAME.lng in LANGUAGE; default: the language chosen in the "
         "configurator",
         Kind::Setting, CliValue::Language},
        {"--help", "", "print the program's help; after a command, that command's whole usage", Kind::Alone},
        {"--version", "", "print the configurator's version, as its About box shows it", Kind::Alone},
        {"--help-man", "", "write the manual page (roff)", Kind::Hidden},
        {"--help-markdown", "", "write the command reference of the README (Markdown)", Kind::Hidden},
        {"--complete", "", "print what may stand in the last of the words that follow (the shell's completion)",
         Kind::Hidden},
    };
    // A pointer to an entry, such as the one CliProgramReading carries for an option that stands
    // alone, stays valid because this list outlives the reading and is not changed.
    return options;
}

// Pairs each status of the program with the general meaning that holds for every command. What a
// status means for one command in particular belongs in that command's notes, for instance that
// check also ends with status 1 without ParGen.xml.
const QList<CliExitStatus>& cliExitStatuses() {
    // The numbers come from the Exit constants, but the commands' notes spell them as digits
    // ("Status 1", "status 3"). Changing a constant therefore changes this list and leaves those
    // notes behind, so both have to be edited together.
    static const QList<CliExitStatus> statuses = {
        {Exit::Done, "done"},
        {Exit::Refused, "refused by a rule of the system; the refusal names the configuration"},
        {Exit::Usage, "wrong usage: unknown command or option, missing or extra argument"},
        {Exit::IoError, "a file that cannot be read, parsed or written, or no usable answer from a server"},
    };
    // The entries keep the order in which they are written above, from success to the failures,
    // for whatever prints them.
    return statuses;
}

// To add a command, add an entry here and a run function with the common signature, declared in
// Commands.h. The names of arguments and options are not only shown: the run function asks
// CliArguments for its values by exactly these texts, such as "FILE.csv", "Element=value" or
// "--gsd". Renaming one here without changing the run function makes it ask for an undeclared
// name. The position of an entry matters too, as the help lists the commands in this order.
const QList<CliCommand>& cliCommands() {
    // Fields are filled by position, so reaching a later one means writing out those before it: a
    // file argument spells Count::One, {} and false just to get to CliValue::File, and report's
    // final true is needsGui. That false is nonEmpty, so an empty FILE reaches runExport, while
    // gsd declares true and an empty FILE is wrong usage there. Need::Required on --yes turns
    // "delete NAME" alone into wrong usage at reading. With Need::OneOf on update's --port and
    // --ip, giving neither or both is wrong usage.
    static const QList<CliCommand> commands = {
        {"texts",
         "Print the text table of the language as a language file (UTF-8 with a byte-order mark, CR LF line ends).",
         {},
         {},
         "",
         runTexts},
        {"list",
         "List the configurations as the Open dialog does, one a line, in the order people sort names (\"Line 2\" "
         "before \"Line 10\").",
         {},
         {},
         "",
         runList},
        {"new",
         "Create a configuration with the New dialog's rules; prints its directory.",
         {{"NAME", "the configuration's name, which becomes its directory under PROJECTS"}},
         {},
         "",
         runNew},
        {"copy",
         "Duplicate a configuration (ParGen.xml and bin/bank.bin) under a new name with the New dialog's rules; prints "
         "the new "
         "directory.",
         {{"SOURCE",
           "the configuration to copy: its parameters and image, never through a link",
           Count::One,
           {},
           false,
           CliValue::Configuration},
          {"NEW", "the copy's name; an existing configuration is never replaced"}},
         {},
         "",
         runCopy},
        {"export",
         "Write the configuration's parameters as one self-describing XML file; prints the path written.",
         {Configuration,
          {"FILE",
           "where to write; \".xml\" is added to a name without an ending; an existing file is replaced",
           Count::One,
           {},
           false,
           CliValue::File}},
         {},
         "",
         runExport},
        {"import",
         "Create a configuration from an exported file, checked as Set Communication checks; prints the new "
         "directory.",
         {{"FILE", "a file that export wrote, here or in another workspace", Count::One, {}, false, CliValue::File},
          {"NAME",
           "the new configuration's name; default the name stored in FILE; an existing configuration is never "
           "replaced",
           Count::Optional}},
         {},
         "Status 1 with the first failing rule's text or the name's refusal; status 3 for a file that cannot be read "
         "or is not a whole export of this configurator.",
         runImport},
        {"delete",
         "Delete a configuration with all its files; without --yes nothing is deleted.",
         {Configuration},
         {{"--yes", "", "required: without it nothing is deleted and the usage is wrong", Need::Required}},
         "",
         runDelete},
        {"show",
         "Print the general parameters of a configuration, one Element=value a line in the order of ParGen.xml "
         "(defaults for what is missing).",
         {Configuration},
         {},
         "",
         runShow},
        {"set",
         "Change general parameters of a configuration; they are saved only when every rule passes.",
         {Configuration,
          {"Element=value",
           "an element of ParGen.xml as show prints it; Device_Type and Eth_PROTO take the entry's index, "
           "Eth_En_Gateway 1 or 0; an unknown element is wrong usage",
           Count::Any}},
         {},
         "Status 1 with the first failing rule's text; the file is then left as it was. Values that pass the rules "
         "but look wrong are saved, each with a \"warning: \" line on standard error.",
         runSet},
        {"check",
         "Print the plausibility warnings of the saved general parameters, one a line.",
         {Configuration},
         {},
         "Warns of a mask that is not contiguous, an IP address that is its subnet's network or broadcast address, "
         "an enabled gateway outside the subnet or equal to the IP address, and no input and no output bytes. Status "
         "1 when a rule fails (its text on standard error) or without ParGen.xml.",
         runCheck},
        {"image",
         "Build and write bin/bank.bin of the configuration as Update Device does; prints its path and length and, "
         "for the full bank, checksum=N.",
         {Configuration},
         {},
         "",
         runImage},
        {"gsd",
         "Write the PROFIBUS GSD file of the configuration; an existing file is replaced only with --force.",
         {Configuration,
          {"FILE",
           "where to write; \".gsd\" is added unless the name ends in it. The device pictures DPV0_1N.bmp and "
           "DPV0_1S.bmp that the file names are written beside it.",
           Count::One,
           {},
           true,
           CliValue::File}},
         {{"--force", "",
           "replace an existing file or device pictures with other content (without it: status 1 with the overwrite "
           "question's text, which notes when the existing file offers other modules), and write a file for a "
           "configuration with no input and no output bytes, which offers no module (without it: status 1 with the "
           "reason)"}},
         "Prints the path and what the file offers, as read back; status 3 when that check fails.",
         runGsd},
        {"update",
         "Build bank.bin and start the updater that fits the device, as Update Device does (after a ping check on "
         "Ethernet); --print only shows it.",
         {Configuration},
         {{"--port", "PORT",
           "a serial port as the port list shows it (COM3, ttyUSB0), or its device file (/dev/ttyUSB0): the "
           "generation with jumpers",
           Need::OneOf, false, CliValue::SerialPort},
          {"--ip", "ADDRESS",
           "the device's address, four decimal octets (192.168.0.5): the generation with DIP switches", Need::OneOf},
          {"--options", "LIST", "a comma-separated subset of FW,FR,PW,PR; default all four, empty for none"},
          {"--print", "", "print the updater and its parameter string and start nothing, not even the ping check"},
          {"--allow-address-in-use", "",
           "update even when the address the configuration gives the gateway already answers a ping (checked when "
           "it differs from ADDRESS)"},
          {"--no-verify", "", "no check of the gateway after an updater that ended with exit code 0"},
          {"--limit", "SECONDS",
           "how long to wait for the updater, 1 to 86400 (default 150); past 150 s, and after every further "
           "150 s, a line says that it is still running and names its process",
           Need::Optional, true},
          {"--stop-at-limit", "",
           "stop the updater when --limit has passed (without it, the updater is left running, and no other "
           "update of the workspace starts until it has ended)"}},
         "Prints what will be written to which device, then how the updater ended, then whether the gateway answers "
         "at the configuration's address and Modbus TCP port (a ping, then one request); that check never changes "
         "the status. The port or address is remembered in the configuration's Device.xml (not with --print), and "
         "the update dialogs offer it the next time. The updater's output goes to bin/update.log of the "
         "configuration. Only one updater runs in a workspace at a time: while one runs, for any configuration and "
         "from either program, update is refused with status 1 before anything is written (--print too), naming its "
         "configuration, its process and when it began. Status 1 also when a file the updater reads is missing, when "
         "the device does not answer the ping "
         "check, when the configuration's address is taken (without --allow-address-in-use), or when the updater "
         "ends with another code than 0, is stopped or is still running at the limit; status 3 when it cannot be "
         "started.",
         runUpdate},
        {"ping",
         "The ping check of the Ethernet update dialog; prints its result.",
         {{"ADDRESS", "the device's address, four decimal octets"}},
         {},
         "Prints \"Device Found!\" on standard output; status 1, with \"Device Not Found!\" or the refusal of an "
         "address that cannot be pinged on standard error, unless the device is found.",
         runPing},
        {"report",
         "Write the commissioning sheet of the configuration as a PDF document; prints the path written.",
         {Configuration,
          {"FILE.pdf",
           "where to write; \".pdf\" is added unless the name ends in it; an existing file is replaced, a symbolic "
           "link is not written through",
           Count::One,
           {},
           true,
           CliValue::File}},
         {},
         "Status 1 when the configuration has no ParGen.xml yet.",
         runReport,
         true},
        {"check-version",
         "Ask the maker's server whether a newer version of the configurator is published.",
         {},
         {{"--server", "URL",
           "a web server (http or https) to ask in place of the maker's: its scheme, host and port"}},
         "Status 0 when the server answered, newer or not, each with its line on standard output. Status 3 when no "
         "usable answer came, with a line of its own on standard error for each case: no answer (no connection, "
         "no such host, 15 s without an answer, a transfer broken off), a refused connection, no such page (not "
         "found), another status than success, or an answer longer than 64 KiB.",
         runCheckVersion},
        {"plan",
         "Series commissioning: check every row of a plan, then create or change each configuration it names and "
         "write its image (and with --gsd its GSD file); when a row fails, nothing is changed.",
         {{"FILE.csv",
           "a header row \"Name\" followed by elements of ParGen.xml as show prints them, then one row per "
           "configuration; comma or semicolon as separator, UTF-8 with or without a byte-order mark, fields in double "
           "quotes where needed. A missing configuration is created, an existing one starts from the values show "
           "prints; an empty cell keeps that value. Values are taken and checked exactly as set takes and checks "
           "them.",
           Count::One,
           {},
           true,
           CliValue::File}},
         {{"--gsd", "DIR",
           "also write each configuration's GSD file into DIR as NAME.gsd, replacing an existing file of that name, "
           "and the device pictures beside them; DIR is created when missing",
           Need::Optional, true, CliValue::Directory}},
         "Every row is checked before anything is written. Rows are counted as a spreadsheet shows them: the header "
         "is row 1, the first configuration row 2; blank lines count but are skipped. Prints one line per row: NAME, "
         "the image's length and, for the full bank, checksum=N. Status 1 when a row fails, each failing row printed "
         "as \"row N: text\" and nothing changed, or when the header is not Name followed by distinct elements. "
         "Status 3 when the plan cannot be read, or a file cannot be written: then nothing is changed either, in the "
         "workspace or in DIR. Everything is written aside first and put in place at once; a plan that is killed "
         "meanwhile is completed or undone by the next start. A plan of more than 8 MiB, 1000 columns, 64 KiB a row "
         "or 100000 rows is refused at once (status 3).",
         runPlan},
        {"modbus",
         "The gateway test: one Modbus TCP request (read one holding register at address 0) to the configuration's "
         "gateway; prints how it answered and the round trip.",
         {Configuration, {"test", "", Count::One, {QStringLiteral("test")}}},
         ModbusOptions,
         "Status 0 when the gateway answered, with data or with a Modbus exception (which proves the service as "
         "well); status 1, with the outcome's line on standard error, for a refused connection, a time-out or an "
         "answer that is not valid Modbus TCP.",
         runModbusTest},
        {"modbus",
         "Read COUNT coils, discrete inputs, holding or input registers from START and print \"address value\" a "
         "line, in decimal; with --watch again every MS, a block of lines per poll.",
         {Configuration,
          {"read", "", Count::One, {QStringLiteral("read")}},
          {"TABLE",
           "",
           Count::One,
           {QStringLiteral("coils"), QStringLiteral("discrete"), QStringLiteral("holding"), QStringLiteral("input")}},
          {"START", "the first address, 0 to 65535"},
          {"COUNT", "1 to 125 registers or 1 to 2000 bits; the last address 65535 at most"}},
         ModbusOptions +
             QList<CliOption>{
                 {"--watch", "MS", "read again every MS milliseconds (100 to 10000), blocks apart by an empty line"},
                 {"--times", "N",
                  "with --watch: stop after N polls; without it, polling goes on until interrupted or until "
                  "standard output's reader has gone (as in | head), which ends it quietly, as by SIGPIPE"}},
         "Numbers may be written in hexadecimal (0x100). Status 1, with the outcome's line on standard error, when "
         "a read ends otherwise than with data (a Modbus exception included); status 2 for addresses and counts "
         "out of range.",
         runModbusRead},
        {"modbus",
         "Write one holding register or coil of the configuration's gateway; nothing is written without --yes.",
         {Configuration,
          {"write", "", Count::One, {QStringLiteral("write")}},
          {"TABLE", "", Count::One, {QStringLiteral("holding"), QStringLiteral("coil")}},
          {"ADDRESS", "0 to 65535"},
          {"VALUE", "a register takes 0 to 65535, or -32768 to -1 for the same bits; a coil 0 or 1"}},
         ModbusOptions + QList<CliOption>{{"--yes", "", "the write is meant", Need::Required}},
         "Prints nothing. Status 1, with the outcome's line on standard error, when the write ends otherwise than "
         "with the gateway's confirmation (a Modbus exception included); status 2 for an address or value out of "
         "range.",
         runModbusWrite},
    };
    // The three modbus entries are told apart by their second argument, a single-choice keyword:
    // test, read or write. A further one needs a keyword of its own. Adding to ModbusOptions with
    // + makes a new list and leaves the shared one alone, so test takes four options, read six and
    // write five. Ranges and dependencies in the descriptions, such as "1 to 65535" or --times
    // needing --watch, are text: no field of the table expresses them, so editing the words
    // changes no check. update's --options may be empty on purpose, meaning none; has() tells that
    // from an option not given.
    return commands;
}

// Returns a list because a name need not be unique: "modbus" gives three entries, "list" gives
// one. The result is what readCommandArguments takes as its entries, and that function then
// decides which of them the arguments fit. An unknown name is no error here; the caller has to
// test for an empty list.
QList<const CliCommand*> commandsNamed(const QString& name) {
    QList<const CliCommand*> found;
    // The loop variable must stay a reference. With a copy, the address taken below would be that
    // of a local that ends with each pass, and the returned pointers would dangle. Iterating the
    // const list also keeps Qt from detaching it, so the addresses are those of the table itself.
    for (const CliCommand& command : cliCommands()) {
        // The whole name has to match, case included: "Modbus" or "mod" finds nothing.
        // QLatin1String compares the literal without first building a QString from it, and it
        // reads each byte as one character, so command names have to stay within Latin-1. The
        // search does not stop at the first match, since further entries of the same name may
        // follow.
        if (name == QLatin1String(command.name))
            found.append(&command);
    }
    // The pointers are in table order, for modbus test, read, write. They are not owned by the
    // caller and must not be deleted; they stay valid after this list is gone, because they point
    // into the static table.
    return found;
}
