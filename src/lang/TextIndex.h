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
