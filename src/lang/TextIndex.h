#pragma once

// The numbers of the texts of the table, named once: the messages of the rules and steps, and each
// window's captions and hints.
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
constexpr int FileExists = 154;        // the same question before any file the user chose is replaced
constexpr int NoParameters = 155;      // the configuration has no ParGen.xml yet

// Captions of Set Communication that the commissioning sheet repeats beside the same values.
constexpr int GenerationWithJumper = 95;
constexpr int GenerationWithDipSwitch = 96;
constexpr int ProfibusSlave = 97;
constexpr int StationAddress = 98;
constexpr int Baudrate = 99;
constexpr int BytesIn = 100;
constexpr int BytesOut = 101;
constexpr int IpAddress = 103;
constexpr int SubnetMask = 104;
constexpr int Gateway = 105;
constexpr int Port = 106;
constexpr int Ethernet = 156;

// Texts of additions beyond the numbered table's first 368.
constexpr int UpdaterFinished = 1000; // followed by the exit code
constexpr int UpdaterStoppedAbnormally = 1001;
constexpr int UpdaterStillRunning = 1002;
constexpr int CannotStartUpdater = 1003;   // followed by the program's path
constexpr int PerUserWorkspaceNote = 1004; // followed by the workspace directory
constexpr int GsdFileFilter = 1005;        // the save dialog's name of GSD files
// Plausibility warnings of the general parameters; saving goes on.
constexpr int MaskNotContiguous = 1006;
constexpr int IpIsNetworkAddress = 1007;
constexpr int IpIsBroadcastAddress = 1008;
constexpr int GatewayOutsideSubnet = 1009;
constexpr int GatewayIsIp = 1010;
constexpr int NoDataBytes = 1011;
// The GSD step's result, the note on changed modules and what the check of the written file found.
constexpr int GsdWritten = 1012;        // the modules, input bytes and output bytes, each counted below
constexpr int GsdModulesDiffer = 1013;  // follows the overwrite question when the modules differ
constexpr int GsdCheckFailed = 1014;    // what the check of a written GSD file found
constexpr int GsdKeywordMissing = 1015; // the keyword
constexpr int GsdTooManyModules = 1016; // modules, Max_Module
constexpr int GsdLengthsDiffer = 1017;  // found in, found out, expected in, expected out
constexpr int GsdLineEnd = 1018;        // the line number
constexpr int GsdNotAscii = 1019;       // the byte's offset
constexpr int GsdModuleUnknown = 1020;  // the line number
// The commissioning sheet: the main window's button, the sheet's title, labels and notes.
constexpr int ReportButton = 1021; // the main window's button
constexpr int ReportButtonHint = 1022;
constexpr int PdfFileFilter = 1023; // the save dialog's name of PDF files
constexpr int SheetTitle = 1024;    // the commissioning sheet's title
constexpr int SheetConfiguration = 1025;
constexpr int SheetDateTime = 1026;
constexpr int SheetVersion = 1027;
constexpr int SheetGeneration = 1028;
constexpr int SheetFirmware = 1029;
constexpr int SheetProtocol = 1030;
constexpr int SheetBaudAutomatic = 1031;  // the baud rate the gateway detects itself
constexpr int SheetGatewayNotUsed = 1032; // a gateway address that is switched off
constexpr int SheetImage = 1033;
constexpr int SheetImageLength = 1034;
constexpr int SheetChecksum = 1035;
constexpr int SheetImageNotBuilt = 1036;
constexpr int SheetModules = 1037;
constexpr int SheetModulesOrder = 1038;
constexpr int SheetSlot = 1039;
constexpr int SheetModule = 1040;
constexpr int SheetConfigurationBytes = 1041;
constexpr int SheetNoModules = 1042;
constexpr int SheetCommissionedBy = 1043;
constexpr int SheetAcceptedBy = 1044;
constexpr int SheetFullName = 1045;
constexpr int SheetDate = 1046;
constexpr int SheetSignature = 1047;
constexpr int SheetNoParameters = 1048; // the configuration has no ParGen.xml yet
// The Open dialog's steps on whole configurations: captions and tips of their buttons, their boxes,
// and the messages of copying, exporting, importing and deleting.
constexpr int CopyCaption = 1049;
constexpr int ExportCaption = 1050;
constexpr int ImportCaption = 1051;
constexpr int DeleteCaption = 1052;
constexpr int CopyTip = 1053;
constexpr int ExportTip = 1054;
constexpr int ImportTip = 1055;
constexpr int DeleteTip = 1056;
constexpr int CopyNameLabel = 1057;
constexpr int ImportNameLabel = 1058;
constexpr int DeleteQuestion = 1059;        // %1 the configuration
constexpr int ExportFileFilter = 1060;      // the file dialogs' name of exported configurations
constexpr int NotAnExport = 1061;           // %1 the file
constexpr int ExportOfOtherGateway = 1062;  // %1 the file, %2 the gateway it names
constexpr int ExportFormatTooNew = 1063;    // %1 the file, %2 its format
constexpr int ExportElementMissing = 1064;  // %1 the file, %2 the element
constexpr int ExportElementRepeated = 1065; // %1 the file, %2 the element
constexpr int ExportValueNotValid = 1066;   // %1 the file, %2 the element, %3 its text
constexpr int CannotDeleteAll = 1067;       // %1 what remains
constexpr int CannotMakeDirectory = 1068;   // %1 the directory
// Series commissioning: the plan and its window.
constexpr int ImportPlanButton = 1069;
constexpr int PlanCaption = 1070;
constexpr int PlanColumnRow = 1071;
constexpr int PlanColumnConfiguration = 1072;
constexpr int PlanColumnChange = 1073;
constexpr int PlanNewConfiguration = 1074;
constexpr int PlanChangedConfiguration = 1075;
constexpr int PlanColumnCheck = 1076;
constexpr int PlanRowPasses = 1077;
constexpr int PlanFirstColumnNotName = 1078;
constexpr int PlanUnknownColumn = 1079; // followed by the column's title
constexpr int PlanColumnTwice = 1080;   // followed by the column's title
constexpr int PlanFieldCount = 1081;
constexpr int PlanNameTwice = 1082;
constexpr int PlanQuoteNotClosed = 1083;
constexpr int PlanTextAfterQuote = 1084;
constexpr int PlanNotUtf8 = 1085;
constexpr int PlanAppliedBefore = 1086; // followed by the number of rows
constexpr int PlanFileFilter = 1087;    // the open dialog's name of plan files
constexpr int PlanApplied = 1088;       // followed by one line per row
// What a careful look at every window asked for: Qt's and the system's words framed in the language,
// the name prompts' titles, the lines that say what was written, the GSD step's counts, its question
// on a file without data and its device pictures, the plan's result lines and the sheet's warnings.
constexpr int FileDialogFolder = 1153;   // the type of a folder in Qt's own file dialog
constexpr int NotValidXml = 1154;        // %1 the file, %2 what the XML reader found
constexpr int CannotRead = 1155;         // %1 the file, %2 why
constexpr int CannotWrite = 1156;        // %1 the file, %2 why
constexpr int SystemReports = 1157;      // %1 the system's own words
constexpr int CopyTitle = 1158;          // the title of the copy's name prompt
constexpr int ImportTitle = 1159;        // the title of the import's name prompt
constexpr int SheetWritten = 1160;       // the result line's sentence, before the path
constexpr int ExportWritten = 1161;      // the result line's sentence, before the path
constexpr int GsdModuleOne = 1162;       // %1 the number of modules, when it is 1
constexpr int GsdModulesMany = 1163;     // %1 the number of modules, when it is not 1
constexpr int GsdInputByteOne = 1164;    // %1 the input bytes, when they are 1
constexpr int GsdInputBytesMany = 1165;  // %1 the input bytes, when they are not 1
constexpr int GsdOutputByteOne = 1166;   // %1 the output bytes, when they are 1
constexpr int GsdOutputBytesMany = 1167; // %1 the output bytes, when they are not 1
constexpr int GsdNoData = 1168;          // why a GSD file without input and output bytes is of no use
constexpr int GsdWriteAnyway = 1169;     // the question that follows GsdNoData in the window
constexpr int GsdBitmapsDiffer = 1170;   // %1 the device pictures; follows the overwrite question
constexpr int GsdBitmapsExist = 1171;    // %1 the device pictures; the question when only they exist
constexpr int PlanRowWritten = 1172;     // %1 the configuration, %2 the image's length
constexpr int PlanRowWrittenSum = 1173;  // %1 the configuration, %2 the image's length, %3 its checksum
constexpr int SheetModel = 1174;         // the gateway model's label on the sheet
constexpr int SheetWarningsNote = 1175;  // the line before the signatures when a value draws a warning

// Talking to the gateway over Modbus TCP: how a request ended, and the names of the exceptions.
constexpr int ModbusAnswered = 1089;                // %1 the round trip in ms
constexpr int ModbusExceptionAnswer = 1090;         // %1 the code, %2 its name, %3 the round trip in ms
constexpr int ModbusRefused = 1091;                 // %1 the time until the refusal in ms
constexpr int ModbusNoConnection = 1092;            // %1 the time-out in ms
constexpr int ModbusNoAnswer = 1093;                // %1 the time-out in ms
constexpr int ModbusNotModbus = 1094;               // %1 the time until it was clear, in ms
constexpr int ModbusIllegalFunction = 1095;         // exception 1
constexpr int ModbusIllegalDataAddress = 1096;      // exception 2
constexpr int ModbusIllegalDataValue = 1097;        // exception 3
constexpr int ModbusServerDeviceFailure = 1098;     // exception 4
constexpr int ModbusAcknowledge = 1099;             // exception 5
constexpr int ModbusServerDeviceBusy = 1100;        // exception 6
constexpr int ModbusMemoryParityError = 1101;       // exception 8
constexpr int ModbusGatewayPathUnavailable = 1102;  // exception 10
constexpr int ModbusGatewayTargetNoResponse = 1103; // exception 11
constexpr int ModbusUnknownException = 1104;        // any other exception code
constexpr int ModbusPortRange = 1105;               // the port of a request to the gateway

// Test Gateway and the I/O monitor: captions, hints, the write question and the ranges of what is typed.
constexpr int TestGatewayButton = 1106; // the main window's button
constexpr int TestGatewayHint = 1107;
constexpr int GatewayTestTitle = 1108; // the test window's title
constexpr int GatewayAddressCaption = 1109;
constexpr int GatewayPortCaption = 1110;
constexpr int GatewayUnitCaption = 1111;
constexpr int GatewayTimeoutCaption = 1112;
constexpr int GatewayTestCaption = 1113; // the test window's button
constexpr int GatewayTestButtonHint = 1114;
constexpr int GatewayTesting = 1115; // while the test waits
constexpr int MonitorButton = 1116;  // the test window's button
constexpr int MonitorButtonHint = 1117;
constexpr int CloseCaption = 1118;
constexpr int MonitorTitle = 1119; // the monitor window's title
constexpr int MonitorFunctionCaption = 1120;
constexpr int MonitorCoils = 1121; // the four functions follow in this order
constexpr int MonitorDiscreteInputs = 1122;
constexpr int MonitorHoldingRegisters = 1123;
constexpr int MonitorInputRegisters = 1124;
constexpr int MonitorStartAddressCaption = 1125;
constexpr int MonitorCountCaption = 1126;
constexpr int MonitorIntervalCaption = 1127;
constexpr int MonitorFormatCaption = 1128;
constexpr int FormatDecimal = 1129; // the four formats follow in this order
constexpr int FormatHexadecimal = 1130;
constexpr int FormatSigned = 1131;
constexpr int FormatBinary = 1132;
constexpr int MonitorStartCaption = 1133;
constexpr int MonitorStopCaption = 1134;
constexpr int MonitorColumnAddress = 1135;
constexpr int MonitorColumnValue = 1136;
constexpr int MonitorStatus = 1137; // requests, answers, time-outs, exceptions, the last round trip in ms
constexpr int MonitorWriteAddressCaption = 1138;
constexpr int MonitorWriteValueCaption = 1139;
constexpr int MonitorWriteCaption = 1140;
constexpr int MonitorWriteHint = 1141;
constexpr int WriteQuestion = 1142;        // %1 the item, %2 its address, %3 the old value, %4 the new one
constexpr int WriteHoldingRegister = 1143; // the item the question and the result name
constexpr int WriteCoil = 1144;
constexpr int WriteDone = 1145; // %1 the item, %2 its address, %3 its value
constexpr int WriteNotWritable = 1146;
constexpr int ModbusAddressRange = 1147;
constexpr int ModbusCountRange = 1148; // %1 the most for the function
constexpr int ModbusUnitRange = 1149;
constexpr int ModbusTimeoutRange = 1150;
constexpr int ModbusIntervalRange = 1151;
constexpr int ModbusWriteValueRange = 1152;
// How an updater's run ended: success, failure, or no end within the wait; the run and its notes.
constexpr int UpdateSucceeded = 1176;
constexpr int UpdateFailedExitCode = 1177; // %1 the exit code
constexpr int UpdateFailedCrashed = 1178;
constexpr int UpdaterMissing = 1179;    // %1 the program
constexpr int UpdaterNotStarted = 1180; // %1 the program, %2 the system's reason
constexpr int UpdateNoEnd = 1181;       // %1 the limit in seconds
constexpr int UpdateRunning = 1182;     // %1 seconds run, %2 the limit
constexpr int UpdateRunningNote = 1183;
// The update log and its viewer.
constexpr int ShowLog = 1184;
constexpr int ShowLogHint = 1185;
constexpr int UpdateLogTitle = 1186;
constexpr int UpdateLogEmpty = 1187;
// The summary shown before an update starts, with the captions the commissioning sheet shares.
constexpr int SummaryTarget = 1188;
constexpr int SummaryOptions = 1189;
constexpr int SummaryNoOptions = 1190;
constexpr int SummaryFile = 1191;             // %1 the file's name, %2 its size
constexpr int SummaryFileWithChecksum = 1192; // %1 the file's name, %2 its size, %3 the checksum
constexpr int SummaryFileMissing = 1193;      // %1 the file's name
constexpr int NamedFileMissing = 1194;        // %1 the file
// The check that the address the configuration gives the gateway is free.
constexpr int CheckingAddress = 1195;   // %1 the address
constexpr int AddressInUse = 1196;      // %1 the address
constexpr int AddressNotChecked = 1197; // %1 the address
constexpr int UpdateAnyway = 1198;
// The check after an update that the gateway answers at its address.
constexpr int GatewayWaiting = 1199;      // %1 the address, %2 seconds waited, %3 the limit
constexpr int GatewayPinged = 1200;       // %1 the address, %2 the port, %3 ping ms, %4 the Modbus outcome's line
constexpr int GatewayNoPing = 1201;       // %1 the address, %2 the limit in seconds
constexpr int GatewayNoPingSent = 1202;   // %1 the address
constexpr int GatewayCheckStopped = 1203; // %1 the address
constexpr int StopCheck = 1204;
constexpr int StopCheckHint = 1205;
// Warnings of the command line about files it does not use, and the name rules with texts of their own.
constexpr int LanguageFileNotUsed = 1206; // %1 why the language file cannot be used, naming it
constexpr int DeviceFileReplaced = 1207;  // %1 why the remembered device could not be read, naming the file
constexpr int NameHidden = 1208;
constexpr int NameTooLong = 1209;
constexpr int PlanTooManyColumns = 1210; // %1 the most columns a plan may have
constexpr int PlanRowTooLong = 1211;     // %1 the most KiB a row of a plan may take
constexpr int PlanTooManyRows = 1212;    // %1 the most rows a plan may have below its header
constexpr int CannotMoveAside = 1213;    // %1 the configuration's directory, %2 the system's reason
constexpr int AnotherWriter = 1214;      // also in workspace/WorkspaceLock.cpp
constexpr int ProjectsIsLink = 1215;     // %1 the directory; also in workspace/DirHandle.cpp
constexpr int SheetNoFont = 1216;        // the system has no font to lay the commissioning sheet out with
// The I/O monitor's line that names the gateway it polls.
constexpr int MonitorTarget = 1217; // %1 the address, %2 the port, %3 the unit
// The name rules that keep a workspace usable on Windows, and what a workspace from elsewhere may hold.
constexpr int NameWindowsReserved = 1218;    // also in workspace/Configurations.cpp
constexpr int NameWindowsCharacter = 1219;   // also in workspace/Configurations.cpp
constexpr int NameTrailingDotOrBlank = 1220; // also in workspace/Configurations.cpp
constexpr int NameDirectionControl = 1221;   // also in workspace/Configurations.cpp
constexpr int JournalNotOwn = 1222;          // %1 the journal, %2 why; the words of workspace/Journal.cpp
constexpr int LockFileNotUsable = 1223;      // %1 the file, %2 why; the words of workspace/WorkspaceLock.cpp
constexpr int ParGenChangedMeanwhile = 1224;
constexpr int PlanRestKept = 1225; // %1 the journal
// One updater at a time, and an updater that outlives the wait.
constexpr int UpdaterAlreadyRunning = 1226; // %1 the configuration, %2 the process, %3 when it began
constexpr int UpdaterBeingStarted = 1227;
constexpr int UpdaterStillRunningAfter = 1228; // %1 seconds run, %2 the process
constexpr int StopUpdaterQuestion = 1229;
constexpr int UpdateStopped = 1230;          // %1 seconds run
constexpr int UpdateRunningPastLimit = 1231; // %1 seconds run, %2 the limit
// The ping check under way.
constexpr int Pinging = 1232; // %1 the address
// An answer of the gateway that is not valid Modbus TCP: what disagreed; a failure that came at once.
constexpr int ModbusNotModbusBecause = 1233;      // %1 the time until it was clear, in ms, %2 what disagreed
constexpr int ModbusFaultTransaction = 1234;      // %1 the answer's, %2 the request's
constexpr int ModbusFaultProtocol = 1235;         // %1 the answer's
constexpr int ModbusFaultUnit = 1236;             // %1 the answer's, %2 the request's
constexpr int ModbusFaultLength = 1237;           // %1 the header's length field, %2 the bytes unit and PDU take
constexpr int ModbusFaultLengthImpossible = 1238; // %1 the header's length field
constexpr int ModbusFaultFunction = 1239;         // %1 the answer's function code, %2 the request's
constexpr int ModbusFaultData = 1240;
constexpr int ModbusFaultTrailing = 1241; // %1 how many bytes
constexpr int ModbusFaultCutShort = 1242;
constexpr int ModbusUnreachable = 1243; // %1 the system's reason, %2 the time until it was clear, in ms
constexpr int ModbusClosed = 1244;      // %1 the time until the connection ended, in ms
// The version check of the command line when no usable answer came.
constexpr int VersionNoAnswer = 1245; // %1 the server
constexpr int VersionRefused = 1246;  // %1 the server
constexpr int VersionNotFound = 1247; // %1 the server
constexpr int VersionStatus = 1248;   // %1 the server, %2 the HTTP status
constexpr int VersionTooLong = 1249;  // %1 the server, %2 the most KiB an answer may have

// Captions and hints of each window, as its Set_Lang applies them.
namespace MainWindow {
constexpr int Begin = 0;                // "Begin"
constexpr int FirstStep = 1;            // "Step 1" to "Step 8" follow it
constexpr int NoConfiguration = 9;      // first line while none is open
constexpr int NoConfigurationHint = 10; // second line while none is open
constexpr int OpenedConfiguration = 11; // followed by the name
constexpr int InfoHint = 12;
constexpr int OptionsHint = 13;
constexpr int CloseHint = 14;
constexpr int NewCaption = 15;
constexpr int OpenCaption = 16;
constexpr int UpdateCaption = 17;
constexpr int ParGenCaption = 20;
constexpr int GsdCaption = 22;
constexpr int NewHint = 170;
constexpr int OpenHint = 171;
constexpr int ParGenHint = 172;
constexpr int GsdHint = 175;
constexpr int UpdateHint = 176;
} // namespace MainWindow
namespace NewProject {
constexpr int Title = 25;
constexpr int Subtitle = 26;
constexpr int NameCaption = 27;
constexpr int Ok = 28;
constexpr int Cancel = 29;
constexpr int NameHint = 177;
constexpr int OkHint = 178;
constexpr int CancelHint = 179;
} // namespace NewProject
namespace OpenConf {
constexpr int Title = 33;
constexpr int Subtitle = 34;
constexpr int ListCaption = 35;
constexpr int Ok = 36;     // also the plan window's OK
constexpr int Cancel = 37; // also the plan window's Cancel
constexpr int ListHint = 180;
constexpr int OkHint = 181;
constexpr int CancelHint = 182;
} // namespace OpenConf
namespace Options {
constexpr int Title = 38;
constexpr int Subtitle = 39;
constexpr int LanguageTab = 40;
constexpr int ConnectionTab = 41;
constexpr int LanguageCaption = 42; // followed by the language in use
constexpr int PagePrefix = 43;      // "Page " before the page number
constexpr int PageOf = 44;          // " of " before the page count
constexpr int Previous = 45;
constexpr int Next = 46;
constexpr int EnableInternet = 47;
constexpr int EnableUpdate = 48;
constexpr int CheckUpdate = 49;
constexpr int Ok = 50;
constexpr int Cancel = 51;
constexpr int NewVersion = 52; // the link to the download page
constexpr int NoUpdate = 53;
constexpr int ChangeQuestionStart = 54;  // then the language in use
constexpr int ChangeQuestionMiddle = 55; // then the chosen language
constexpr int ChangeQuestionEnd = 56;
} // namespace Options
namespace ParGen {
constexpr int Title = 90;
constexpr int Subtitle = 91;
constexpr int Ok = 92;
constexpr int Cancel = 93;
constexpr int GenerationCaption = 94;
constexpr int CollapseHint = 108;
constexpr int ExpandHint = 109;
constexpr int GenerationHint = 194;
constexpr int StationAddressHint = 195;
constexpr int BaudrateHint = 196;
constexpr int BytesInHint = 197;
constexpr int BytesOutHint = 198;
constexpr int FirstIpHint = 199;   // the four boxes' hints follow it
constexpr int FirstMaskHint = 203; // the four boxes' hints follow it
constexpr int GatewayHint = 207;
constexpr int FirstGatewayHint = 208; // the four boxes' hints follow it
constexpr int PortHint = 212;
constexpr int ProtocolHint = 214;
constexpr int OkHint = 233;
constexpr int CancelHint = 234;
} // namespace ParGen
namespace BootSer {
constexpr int Title = 73;
constexpr int Subtitle = 74;
constexpr int Step1 = 75;
constexpr int Step2 = 76;
constexpr int Step3 = 77;
constexpr int Step4 = 78;
constexpr int Step5 = 79;
constexpr int PortListHint = 80;
constexpr int Options = 81; // the four boxes' captions follow it
constexpr int Cancel = 86;
constexpr int Next = 87;
constexpr int Update = 88;
constexpr int PortHint = 333;
constexpr int CancelHint = 334;
constexpr int NextHint = 335;
constexpr int FirstOptionHint = 336; // the four boxes' hints follow it
constexpr int UpdateHint = 340;
} // namespace BootSer
namespace BootTcp {
constexpr int Title = 57;          // also its subtitle
constexpr int AddressCaption = 58; // followed by the device name
constexpr int PingCaption = 59;
constexpr int Ping = 60;
constexpr int Cancel = 61;
constexpr int Next = 62;
constexpr int Options = 63; // the four boxes' captions follow it
constexpr int Update = 68;
constexpr int FirstAddressHint = 341;
constexpr int SecondAddressHint = 342;
constexpr int ThirdAddressHint = 343;
constexpr int FourthAddressHint = 344;
constexpr int PingHint = 345;
constexpr int CancelHint = 346;
constexpr int NextHint = 347;
constexpr int FirstOptionHint = 348; // the four boxes' hints follow it
constexpr int UpdateHint = 352;
} // namespace BootTcp
} // namespace TextIndex
