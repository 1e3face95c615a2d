#pragma once

// The numbers of the texts that the configurator's rules and steps show as messages, named once.
// (Each window's captions are numbered where its Set_Lang applies them.)
namespace TextIndex {
constexpr int ProjectNotValid = 18;    // a step needs a configuration
constexpr int NewVersionLink = 19;     // the link shown when a newer version is published
constexpr int NameNotValid = 30;       // a configuration name that is not a plain name, or cannot be made
constexpr int NameExists = 31;         // a configuration of that name exists
constexpr int NameEmpty = 32;          // no configuration name given
constexpr int CheckIpAddress = 71;     // an address that is not four decimal octets
constexpr int DeviceNotInNetwork = 72; // the ping check did not find the device
constexpr int SelectComPort = 89;      // no usable serial port chosen
constexpr int DiscardChanges = 126;    // the question before changes are thrown away
constexpr int GsdFileExists = 154;     // the question before a GSD file is replaced
constexpr int NoParameters = 155;      // the configuration has no ParGen.xml yet

// Texts of additions beyond the numbered table's first 368.
constexpr int UpdaterFinished = 1000; // followed by the exit code
constexpr int UpdaterStoppedAbnormally = 1001;
constexpr int UpdaterStillRunning = 1002;
constexpr int CannotStartUpdater = 1003;   // followed by the program's path
constexpr int PerUserWorkspaceNote = 1004; // followed by the workspace directory
constexpr int GsdFileFilter = 1005;        // the save dialog's name of GSD files
// The commissioning sheet: the main window's button, the sheet's title, labels and notes.
constexpr int ReportButton = 1030; // the main window's button
constexpr int ReportButtonHint = 1031;
constexpr int PdfFileFilter = 1032; // the save dialog's name of PDF files
constexpr int SheetTitle = 1033;    // the commissioning sheet's title
constexpr int SheetConfiguration = 1034;
constexpr int SheetDateTime = 1035;
constexpr int SheetVersion = 1036;
constexpr int SheetGeneration = 1037;
constexpr int SheetFirmware = 1038;
constexpr int SheetProtocol = 1039;
constexpr int SheetBaudAutomatic = 1040;  // the baud rate the gateway detects itself
constexpr int SheetGatewayNotUsed = 1041; // a gateway address that is switched off
constexpr int SheetImage = 1042;
constexpr int SheetImageLength = 1043;
constexpr int SheetChecksum = 1044;
constexpr int SheetImageNotBuilt = 1045;
constexpr int SheetModules = 1046;
constexpr int SheetModulesOrder = 1047;
constexpr int SheetSlot = 1048;
constexpr int SheetModule = 1049;
constexpr int SheetConfigurationBytes = 1050;
constexpr int SheetNoModules = 1051;
constexpr int SheetCommissionedBy = 1052;
constexpr int SheetAcceptedBy = 1053;
constexpr int SheetFullName = 1054;
constexpr int SheetDate = 1055;
constexpr int SheetSignature = 1056;
constexpr int SheetNoParameters = 1057; // the configuration has no ParGen.xml yet
// The Open dialog's steps on whole configurations: captions and tips of their buttons, their boxes,
// and the messages of copying, exporting, importing and deleting.
constexpr int CopyCaption = 1060;
constexpr int ExportCaption = 1061;
constexpr int ImportCaption = 1062;
constexpr int DeleteCaption = 1063;
constexpr int CopyTip = 1064;
constexpr int ExportTip = 1065;
constexpr int ImportTip = 1066;
constexpr int DeleteTip = 1067;
constexpr int CopyNameLabel = 1068;
constexpr int ImportNameLabel = 1069;
constexpr int DeleteQuestion = 1070;        // %1 the configuration
constexpr int ExportFileFilter = 1071;      // the file dialogs' name of exported configurations
constexpr int NotAnExport = 1072;           // %1 the file
constexpr int ExportOfOtherGateway = 1073;  // %1 the file, %2 the gateway it names
constexpr int ExportFormatTooNew = 1074;    // %1 the file, %2 its format
constexpr int ExportElementMissing = 1075;  // %1 the file, %2 the element
constexpr int ExportElementRepeated = 1076; // %1 the file, %2 the element
constexpr int ExportValueNotValid = 1077;   // %1 the file, %2 the element, %3 its text
constexpr int CannotDeleteAll = 1078;       // %1 what remains
constexpr int CannotMakeDirectory = 1079;   // %1 the directory

// Series commissioning: the plan and its window.
constexpr int ImportPlanButton = 1090;
constexpr int PlanCaption = 1091;
constexpr int PlanColumnRow = 1092;
constexpr int PlanColumnConfiguration = 1093;
constexpr int PlanColumnChange = 1094;
constexpr int PlanNewConfiguration = 1095;
constexpr int PlanChangedConfiguration = 1096;
constexpr int PlanColumnCheck = 1097;
constexpr int PlanRowPasses = 1098;
constexpr int PlanFirstColumnNotName = 1099;
constexpr int PlanUnknownColumn = 1100; // followed by the column's title
constexpr int PlanColumnTwice = 1101;   // followed by the column's title
constexpr int PlanFieldCount = 1102;
constexpr int PlanNameTwice = 1103;
constexpr int PlanQuoteNotClosed = 1104;
constexpr int PlanTextAfterQuote = 1105;
constexpr int PlanNotUtf8 = 1106;
constexpr int PlanAppliedBefore = 1107; // followed by the number of rows
constexpr int PlanFileFilter = 1108;    // the open dialog's name of plan files
constexpr int PlanApplied = 1109;       // followed by one line per row

// Plausibility warnings of the general parameters; saving goes on.
constexpr int MaskNotContiguous = 1010;
constexpr int IpIsNetworkAddress = 1011;
constexpr int IpIsBroadcastAddress = 1012;
constexpr int GatewayOutsideSubnet = 1013;
constexpr int GatewayIsIp = 1014;
constexpr int NoDataBytes = 1015;
// The GSD step's result, the note on changed modules and what the check of the written file found.
constexpr int GsdWritten = 1016;        // modules, input bytes, output bytes
constexpr int GsdModulesDiffer = 1017;  // follows the overwrite question when the modules differ
constexpr int GsdCheckFailed = 1018;    // what the check of a written GSD file found
constexpr int GsdKeywordMissing = 1019; // the keyword
constexpr int GsdTooManyModules = 1020; // modules, Max_Module
constexpr int GsdLengthsDiffer = 1021;  // found in, found out, expected in, expected out
constexpr int GsdLineEnd = 1022;        // the line number
constexpr int GsdNotAscii = 1023;       // the byte's offset
constexpr int GsdModuleUnknown = 1024;  // the line number
} // namespace TextIndex
