#pragma once

#include "base/Result.h"
#include "base/SaveFile.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class SheetRenderer;
struct Workspace;

// One line of the sheet: what it is, its value as the engineer reads it, and the plausibility warning
// the value draws (empty when none).
struct SheetRow {
    QString label;
    QString value;
    QString warning = QString();

    bool operator==(const SheetRow&) const = default;
};

// A titled group of lines.
struct SheetSection {
    QString heading;
    QList<SheetRow> rows;
};

// One PROFIBUS module in the order the master needs them.
struct SheetModule {
    int slot;
    QString name;
    QString configurationBytes;

    bool operator==(const SheetModule&) const = default;
};

// bin/bank.bin as it lies in the configuration.
struct SheetBank {
    qint64 length = 0;
    std::optional<quint32> checksum; // only a full bank carries one
};

// The commissioning sheet of a configuration: what the engineer hands over with the device, in the
// current language. Only content: the layout is the renderer's.
struct CommissioningSheet {
    QString title;
    QString configuration;
    QList<SheetSection> sections; // the general data, then the Ethernet and the PROFIBUS sides
    QString imageHeading;
    std::optional<SheetBank> bank; // nothing while the image has not been built
    QList<SheetRow> imageRows;     // the bank's rows, or one line saying it has not been built
    QString modulesHeading;
    QString modulesNote; // the order rule, or that there are no modules
    QStringList moduleColumns;
    QList<SheetModule> modules;
    QString warningsNote;        // before the signatures, when any value draws a warning
    QStringList signatureRoles;  // who signs
    QStringList signatureFields; // what each of them fills in
    QString noFontText;          // the refusal when the system has no font to lay the sheet out with
};

// Assembles the sheet of the open configuration: the gateway model and the hardware generation first,
// then the parameters of ParGen.xml as the Set Communication dialog loads them (only the rows that
// the generation has: no protocol for the one with DIP switches), each plausibility warning beside
// the value it concerns and a note before the signatures when there is any, the firmware file,
// bin/bank.bin as it lies (its length and, for a full bank, its checksum; it is not rebuilt), the
// modules of the GSD file and the signature lines. Refused when there is no ParGen.xml yet;
// a file that cannot be read is an Io failure.
Result<CommissioningSheet> commissioningSheet(const Workspace& ws, const QDateTime& made);

// The name the sheet is written to: the chosen name when it ends in ".pdf" in any letter case,
// otherwise the chosen name with ".pdf" appended.
QString pdfFileName(const QString& chosen);

// Lays the sheet out and writes it to pdfFileName(chosen), whole or not at all, beneath a handle of
// its directory (saveNamedFile); returns the path written.
Result<QString> saveCommissioningSheet(const CommissioningSheet& sheet, const QString& chosen, AtLink atLink,
                                       SheetRenderer& renderer);
