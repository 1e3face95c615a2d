#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include "params/StoredParGen.h"

struct Workspace;

// The general communication parameters of the gateway, one field per element of ParGen.xml in file
// order. Text fields hold what the user typed, unchanged; the rules check them before any write.
struct General_Parameters {
    int Device_Type = 0; // hardware generation: 0 with jumper, 1 with dip-switch; -1 none chosen
    QString Eth_IP1 = QStringLiteral("192");
    QString Eth_IP2 = QStringLiteral("168");
    QString Eth_IP3 = QStringLiteral("0");
    QString Eth_IP4 = QStringLiteral("5");
    QString Eth_SM1 = QStringLiteral("255");
    QString Eth_SM2 = QStringLiteral("255");
    QString Eth_SM3 = QStringLiteral("255");
    QString Eth_SM4 = QStringLiteral("0");
    QString Eth_GAT1 = QStringLiteral("192");
    QString Eth_GAT2 = QStringLiteral("168");
    QString Eth_GAT3 = QStringLiteral("0");
    QString Eth_GAT4 = QStringLiteral("1");
    bool Eth_En_Gateway = false;
    QString Eth_PORT = QStringLiteral("10001");
    int Eth_PROTO = 0; // 0 TCP, 1 UDP; -1 none chosen
    QString Profi_ID = QStringLiteral("1");
    QString Profi_NB_IN = QStringLiteral("244");
    QString Profi_NB_OUT = QStringLiteral("244");

    bool operator==(const General_Parameters&) const = default;
};

// The baud rate element: the gateway always detects the PROFIBUS baud rate itself.
inline const QString ProfiBaudAuto = QStringLiteral("10");

// The element names and their written forms, in file order (Profi_Baud included).
QList<QPair<QString, QString>> parGenElements(const General_Parameters& parameters);

// Sets one element from its written form, as the Set Communication dialog would: Device_Type and
// Eth_PROTO take an entry index (0 or 1), Eth_En_Gateway 1 or 0, Profi_Baud only its fixed value,
// the text fields any text. Returns an empty text on success, otherwise what is wrong.
QString setParGenElement(General_Parameters& parameters, const QString& name, const QString& value);

// The document as Write_ParGen_File saves it: GeneralParameter first, then the version comment,
// no declaration and no indentation.
QByteArray parGenDocument(const General_Parameters& parameters);

// Saves the parameters to path, whole or not at all; an earlier file stays as it was on failure.
Result<void> Write_ParGen_File(const QString& path, const General_Parameters& parameters);
// The same for the workspace's open configuration (ws.File_ParGen), reached beneath PROJECTS without
// following any link (workspace/DirHandle.h).
Result<void> Write_ParGen_File(const Workspace& ws, const General_Parameters& parameters);

// Reads the parameters; every value that cannot be found keeps its default, and a missing file gives
// all defaults. A file that exists but cannot be read or parsed is a failure.
Result<General_Parameters> Read_ParGen_File(const QString& path);
// The same for a file of ws's configurations, read beneath the handle of its PROJECTS
// (StoredParGen::read).
Result<General_Parameters> Read_ParGen_File(const Workspace& ws, const QString& path);

// The record from the stored texts, as Read_ParGen_File gives it.
General_Parameters fromStoredParGen(const StoredParGen& stored);
// The texts of the record as Write_ParGen_File stores them, without the file: every element with its
// written form, as a reader of the saved file finds them.
StoredParGen asStoredParGen(const General_Parameters& parameters);

// The text fields of the record, in file order, for code that keeps them all alike.
inline constexpr int ParGenTextFieldCount = 16;
QString General_Parameters::*parGenTextField(int index);

// The record as the dialog's drop-downs show it: a stored index that names no entry selects none.
General_Parameters asShownByDialog(General_Parameters parameters);
