#pragma once

#include "base/Result.h"
#include "params/GeneralParameters.h"
#include "params/ParameterStore.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct Workspace;

// Series commissioning: a plan is a table whose first column names a configuration and whose other
// columns are elements of ParGen.xml. Each row creates its configuration when it is missing, or changes
// it, from its current values (as the Set Communication dialog loads them) plus the row's cells.
//
// Rows are numbered as a spreadsheet shows them: the header is row 1, the first configuration row 2.
// Blank lines count but are skipped. An empty cell keeps the current value.

struct PlanRow {
    int number = 0;
    QString name;
    bool isNew = false;
    // Why the row cannot be applied; empty when it can.
    QString failure;
    // Where the plan keeps what the row will save (Plan::parameters); -1 for a row that fails.
    qsizetype record = -1;
};

struct Plan {
    QString path;
    QList<PlanRow> rows;
    ParameterStore records;

    // Whether every row can be applied.
    bool passes() const;
    // The parameters that the row will save, its cells applied.
    General_Parameters parameters(const PlanRow& row) const { return records.at(row.record); }
};

// The bounds of a plan, far above any real one: a file beyond them is refused at once, before any row
// is checked. The file itself is bounded by ReadLimit::Plan.
namespace PlanLimits {
constexpr int Columns = 1000;                        // the name's column included
constexpr qsizetype RowBytes = qsizetype(64) * 1024; // a row, without its line end
constexpr int Rows = 100000;                         // below the header, blank lines included
} // namespace PlanLimits

// Reads the plan and checks every row against the workspace without changing anything. A file that
// cannot be read or is no CSV is an Io failure; a header that is not Name followed by distinct
// element names is refused. Rows that fail are kept with their failure. Time and memory grow in
// proportion to the rows.
Result<Plan> readPlan(const Workspace& ws, const QString& path);

// What was done for one row.
struct AppliedRow {
    QString name;
    qint32 imageLength = 0;
    std::optional<quint32> checksum; // only for the full bank
};

// "<Name> <image length>" and " checksum=<n>" for the full bank: one line of the plan's result.
QString planResultLine(const AppliedRow& row);

struct PlanOutcome {
    QList<AppliedRow> applied;
    // Why the plan stopped: "row N: <reason>" (or the reason alone when it concerns no row) and the
    // number of rows applied, 0; nothing when every row was applied.
    std::optional<Failure> failure;
    int failedRow = 0; // the row at which it stopped; 0 when it stopped before the first
};

// Applies a plan that passes, all rows or none, as the workspace's writer: creates a missing
// configuration, saves its ParGen.xml, builds bin/bank.bin as the image step does, and, when gsdDir
// is given, makes <Name>.gsd there as the GSD step does, with the device pictures (an existing file, or
// a link in its place, is replaced). Everything is staged first, beneath the handle of PROJECTS and
// beside its place in gsdDir, then put in place by renames under a journal (workspace/Journal.h): a
// failure before leaves the workspace and gsdDir as they were. The workspace's open configuration is
// left as it was. afterRow, when given, hears of each row once all are applied.
PlanOutcome applyPlan(const Workspace& ws, const Plan& plan, const QString& gsdDir = QString(),
                      const std::function<void(const AppliedRow&)>& afterRow = {});
