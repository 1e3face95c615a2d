#include "cli/Commands.h"

#include "cli/CliContext.h"

namespace {

using Count = CliArgument::Count;
using Need = CliOption::Need;

// The argument most commands begin with.
const CliArgument Configuration{
    "NAME", "the configuration, as list prints it", Count::One, {}, false, CliValue::Configuration};

// Every command that prints a result prints it as JSON with this option.
const CliOption Json{"--json", "",
                     "print the result as one JSON document on one line of standard output, as the notes say; "
                     "errors stay text on standard error, and the status is the same"};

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

const CliProgram& cliProgram() {
    static const CliProgram program{
        "fabricator-cli", "the command-line companion of the Fabricator configurator",
        "fabricator-cli runs the steps of the configurator of the RI41830 gateway without a window, with the same "
        "rules, messages and files: configurations, their general parameters, the configuration image, the PROFIBUS "
        "GSD file, the device update, the commissioning sheet and series plans. It reads Fabricator.xml but never "
        "writes it.\n\n"
        "Messages are the configurator's own texts in the chosen language. Results go to standard output, one item a "
        "line, UTF-8; refusals and errors go to standard error, after the name of the configuration they concern.",
        "An argument that begins with -- is an option: before the command the program's own, after it the "
        "command's. Each option is given once, and its value may follow it or be joined to it with = (--gsd=DIR); -- "
        "alone ends the options, so that a name that begins with -- can be given. -h stands for --help. Wrong usage "
        "is told in one line on standard error: what is wrong, then the command's usage."};
    return program;
}

const QList<CliGlobalOption>& cliGlobalOptions() {
    using Kind = CliGlobalOption::Kind;
    static const QList<CliGlobalOption> options = {
        {"--workspace", "DIR",
         "the directory that holds MASTER, PROJECTS, LANGUAGE, Fabricator.xml and the updaters; default: the "
         "configurator's (~/.local/share/Fabricator for an installed program, the programs' own directory for a "
         "portable one; --help names it). A directory that does not exist yet is made, but only its last level.",
         Kind::Setting, CliValue::Directory},
        {"--language", "NAME",
         "the language of the messages, the file NAME.lng in LANGUAGE; default: the language chosen in the "
         "configurator",
         Kind::Setting, CliValue::Language},
        {"--help", "", "print the program's help; after a command, that command's whole usage", Kind::Alone,
         CliValue::Text, "-h"},
        {"--version", "", "print the configurator's version, as its About box shows it", Kind::Alone},
        {"--help-man", "", "write the manual page (roff)", Kind::Hidden},
        {"--help-markdown", "", "write the command reference of the README (Markdown)", Kind::Hidden},
        {"--complete", "", "print what may stand in the last of the words that follow (the shell's completion)",
         Kind::Hidden, CliValue::Text, "", true},
    };
    return options;
}

const QList<CliExitStatus>& cliExitStatuses() {
    static const QList<CliExitStatus> statuses = {
        {Exit::Done, "done"},
        {Exit::Refused, "refused by a rule of the system; the refusal names the configuration"},
        {Exit::Usage, "wrong usage: unknown command or option, missing or extra argument"},
        {Exit::IoError, "a file that cannot be read, parsed or written, or no usable answer from a server"},
    };
    return statuses;
}

const QList<CliCommand>& cliCommands() {
    static const QList<CliCommand> commands = {
        {"texts",
         "Print the text table of the language as a language file (UTF-8 with a byte-order mark, CR LF line ends), "
         "its LOCALE line first.",
         {},
         {},
         "",
         runTexts},
        {"list",
         "List the configurations as the Open dialog does, one a line, in the order people sort names (\"Line 2\" "
         "before \"Line 10\").",
         {},
         {Json},
         "JSON: {\"configurations\": [NAME, ...]}, the names as they are.",
         runList},
        {"new",
         "Create a configuration with the New dialog's rules; prints its directory.",
         {{"NAME", "the configuration's name, which becomes its directory under PROJECTS"}},
         {Json},
         "JSON: {\"configuration\": NAME, \"path\": its directory}.",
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
         {Json},
         "JSON: {\"configuration\": NEW, \"path\": its directory, \"source\": SOURCE}.",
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
         {Json},
         "Prints the absolute path of the file written. JSON: {\"configuration\": NAME, \"path\": the file}.",
         runExport},
        {"import",
         "Create a configuration from an exported file, checked as Set Communication checks; prints the new "
         "directory.",
         {{"FILE", "a file that export wrote, here or in another workspace", Count::One, {}, false, CliValue::File},
          {"NAME",
           "the new configuration's name; default the name stored in FILE; an existing configuration is never "
           "replaced",
           Count::Optional}},
         {Json},
         "Status 1 with the first failing rule's text or the name's refusal; status 3 for a file that cannot be read "
         "or is not a whole export of this configurator. JSON: {\"configuration\": the new one's name, \"path\": "
         "its directory}.",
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
         {{"--values", "",
           "also the number each element gives the device, by the rule every stored number is read with (decimal, or "
           "hexadecimal after $, x, X or 0x): Eth_IP1=0x0A (10)"},
          Json},
         "JSON: {\"configuration\": NAME, \"elements\": [{\"name\": ELEMENT, \"value\": the text as stored}, ...]}, "
         "with --values each element also with \"number\": the number, or null for a text that is none.",
         runShow},
        {"set",
         "Change general parameters of a configuration; they are saved only when every rule passes.",
         {Configuration,
          {"Element=value",
           "an element of ParGen.xml as show prints it; Device_Type and Eth_PROTO take the entry's index, "
           "Eth_En_Gateway 1 or 0; an unknown element is wrong usage",
           Count::Any,
           {},
           false,
           CliValue::Element}},
         {},
         "Status 1 with the first failing rule's text; the file is then left as it was. Values that pass the rules "
         "but look wrong are saved, each with a \"warning: \" line on standard error.",
         runSet},
        {"check",
         "Print the plausibility warnings of the saved general parameters, one a line.",
         {Configuration},
         {Json},
         "Warns of a mask that is not contiguous, an IP address that is its subnet's network or broadcast address, "
         "an enabled gateway outside the subnet or equal to the IP address, and no input and no output bytes. Status "
         "1 when a rule fails (its text on standard error) or without ParGen.xml. JSON: {\"configuration\": NAME, "
         "\"warnings\": [TEXT, ...]}.",
         runCheck},
        {"image",
         "Build and write bin/bank.bin of the configuration as Update Device does; prints its path and length and, "
         "for the full bank, checksum=N, on one line.",
         {Configuration},
         {Json},
         "A configuration without ParGen.xml gets the image of 4 bytes that holds only its length. JSON: "
         "{\"configuration\": NAME, \"path\": bank.bin, \"length\": N, \"checksum\": N or null}.",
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
           "reason)"},
          Json},
         "Prints the path and what the file offers, as read back; status 3 when that check fails. JSON: "
         "{\"configuration\": NAME, \"path\": the file, \"modules\": [{\"input\": true or false, \"bytes\": N}, "
         "...], \"inputBytes\": N, \"outputBytes\": N, \"report\": the line}.",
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
          {"--options", "LIST", "a comma-separated subset of FW,FR,PW,PR; default all four, empty for none",
           Need::Optional, false, CliValue::UpdateOptions},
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
           "update of the workspace starts until it has ended)"},
          {"--json", "",
           "with --print: print the updater as one JSON document: {\"configuration\": NAME, \"program\": its path, "
           "\"parameters\": the parameter string, \"arguments\": [ARGUMENT, ...]}"}},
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
         {Json},
         "Prints \"Device Found!\" on standard output; status 1, with \"Device Not Found!\" or the refusal of an "
         "address that cannot be pinged on standard error, unless the device is found. JSON: {\"address\": "
         "ADDRESS, \"text\": the result's line}.",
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
         {Json},
         "Status 1 when the configuration has no ParGen.xml yet. JSON: {\"configuration\": NAME, \"path\": the file}.",
         runReport,
         true},
        {"check-version",
         "Ask the maker's server whether a newer version of the configurator is published.",
         {},
         {{"--server", "URL", "a web server (http or https) to ask in place of the maker's: its scheme, host and port"},
          Json},
         "Status 0 when the server answered, newer or not, each with its line on standard output. Status 3 when no "
         "usable answer came, with a line of its own on standard error for each case: no answer (no connection, "
         "no such host, 15 s without an answer, a transfer broken off), a refused connection, no such page (not "
         "found), another status than success, or an answer longer than 64 KiB. JSON: {\"newer\": true or false, "
         "\"text\": the answer's line, \"download\": the address of the newer version, with it}.",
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
           Need::Optional, true, CliValue::Directory},
          Json},
         "Every row is checked before anything is written. Rows are counted as a spreadsheet shows them: the header "
         "is row 1, the first configuration row 2; blank lines count but are skipped. Prints one line per row: NAME, "
         "the image's length and, for the full bank, checksum=N. Status 1 when a row fails, each failing row printed "
         "as \"row N: text\" and nothing changed, or when the header is not Name followed by distinct elements. "
         "Status 3 when the plan cannot be read, or a file cannot be written: then nothing is changed either, in the "
         "workspace or in DIR. Everything is written aside first and put in place at once; a plan that is killed "
         "meanwhile is completed or undone by the next start. A plan of more than 8 MiB, 1000 columns, 64 KiB a row "
         "or 100000 rows is refused at once (status 3). JSON: {\"rows\": [{\"row\": N, \"configuration\": NAME, "
         "\"new\": true or false, \"length\": N, \"checksum\": N or null}, ...]}, once every row is applied.",
         runPlan},
        {"modbus",
         "The gateway test: one Modbus TCP request (read one holding register at address 0) to the configuration's "
         "gateway; prints how it answered and the round trip.",
         {Configuration, {"test", "", Count::One, {QStringLiteral("test")}}},
         ModbusOptions + QList<CliOption>{Json},
         "Status 0 when the gateway answered, with data or with a Modbus exception (which proves the service as "
         "well); status 1, with the outcome's line on standard error, for a refused connection, a time-out or an "
         "answer that is not valid Modbus TCP. JSON: {\"configuration\": NAME, \"address\": ADDRESS, \"port\": N, "
         "\"unit\": N, \"outcome\": \"answered\" or \"exception\", \"exception\": its code or null, \"roundTripMs\": "
         "N, \"text\": the outcome's line}.",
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
                  "standard output's reader has gone (as in | head), which ends it quietly, as by SIGPIPE"},
                 Json},
         "Numbers are read as every number the configurator stores: decimal, or hexadecimal after $, x, X or 0x "
         "(0x100, $100; 0X100 is not a number). Status 1, with the outcome's line on standard error, when "
         "a read ends otherwise than with data (a Modbus exception included); status 2 for addresses and counts "
         "out of range. JSON: {\"configuration\": NAME, \"table\": TABLE, \"values\": [{\"address\": N, \"value\": N}, "
         "...]}; with --watch one such document a line, a line per poll.",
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
    return commands;
}

const QList<CliJsonExample>& cliJsonExamples() {
    static const QList<CliJsonExample> examples = {
        {"list --json", R"({"configurations":["Line 2","Line 3 Packaging","Line 10"]})"},
        {"new \"Line 6 Labelling\" --json",
         R"({"configuration":"Line 6 Labelling","path":"/home/eng/gateways/PROJECTS/Line 6 Labelling"})"},
        {"copy \"Line 3 Packaging\" \"Line 3 Spare\" --json",
         R"({"configuration":"Line 3 Spare","path":"/home/eng/gateways/PROJECTS/Line 3 Spare","source":"Line 3 Packaging"})"},
        {"export \"Line 3 Packaging\" line3.xml --json",
         R"({"configuration":"Line 3 Packaging","path":"/home/eng/line3.xml"})"},
        {"import line3.xml \"Line 3 Spare\" --json",
         R"({"configuration":"Line 3 Spare","path":"/home/eng/gateways/PROJECTS/Line 3 Spare"})"},
        {"show \"Line 3 Packaging\" --values --json",
         R"({"configuration":"Line 3 Packaging","elements":[{"name":"Device_Type","number":1,"value":"1"},)"
         R"({"name":"Eth_IP1","number":10,"value":"0x0A"}]})",
         "The elements are all twenty, in the order of ParGen.xml; the first two are shown."},
        {"check \"Line 3 Packaging\" --json",
         R"({"configuration":"Line 3 Packaging","warnings":["Subnet mask not contiguous"]})"},
        {"image \"Line 3 Packaging\" --json", R"({"checksum":3448,"configuration":"Line 3 Packaging","length":2048,)"
                                              R"("path":"/home/eng/gateways/PROJECTS/Line 3 Packaging/bin/bank.bin"})"},
        {"gsd \"Line 3 Packaging\" line3 --json",
         R"({"configuration":"Line 3 Packaging","inputBytes":100,"modules":[{"bytes":64,"input":true},)"
         R"({"bytes":36,"input":true},{"bytes":20,"input":false}],"outputBytes":20,"path":"/home/eng/line3.gsd",)"
         R"("report":"GSD written: 3 modules, 100 input bytes and 20 output bytes"})"},
        {"report \"Line 3 Packaging\" line3-sheet --json",
         R"({"configuration":"Line 3 Packaging","path":"/home/eng/line3-sheet.pdf"})"},
        {"plan line.csv --json",
         R"({"rows":[{"checksum":4179,"configuration":"Line 4 Filling","length":2048,"new":true,"row":2},)"
         R"({"checksum":3807,"configuration":"Line 5 Capping","length":2048,"new":true,"row":3}]})"},
        {"update \"Line 3 Packaging\" --ip 10.0.3.20 --options FW,PW --print --json",
         R"({"arguments":["10.0.3.20","2007","FW","NO","PW","NO","/home/eng/gateways/MASTER/sim41830K.sim",)"
         R"("/home/eng/gateways/PROJECTS/Line 3 Packaging/bin/bank.bin"],"configuration":"Line 3 Packaging",)"
         R"("parameters":"10.0.3.20 2007 FW NO PW NO \"/home/eng/gateways/MASTER/sim41830K.sim\" )"
         R"(\"/home/eng/gateways/PROJECTS/Line 3 Packaging/bin/bank.bin\"","program":"/home/eng/gateways/TCP_41830_Update"})"},
        {"ping 10.0.3.20 --json", R"({"address":"10.0.3.20","text":"Device Found!"})"},
        {"modbus \"Line 3 Packaging\" test --json",
         R"({"address":"10.0.3.20","configuration":"Line 3 Packaging","exception":null,"outcome":"answered",)"
         R"("port":10001,"roundTripMs":0.8,"text":"The gateway answered in 0.8 ms","unit":1})"},
        {"modbus \"Line 3 Packaging\" read holding 0 3 --json",
         R"({"configuration":"Line 3 Packaging","table":"holding","values":[{"address":0,"value":1},)"
         R"({"address":1,"value":230},{"address":2,"value":4017}]})"},
        {"check-version --json", R"({"newer":false,"text":"No Update Available"})"},
    };
    return examples;
}

QList<const CliCommand*> commandsNamed(const QString& name) {
    QList<const CliCommand*> found;
    for (const CliCommand& command : cliCommands()) {
        if (name == QLatin1String(command.name))
            found.append(&command);
    }
    return found;
}
