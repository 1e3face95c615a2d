#include "plan/Plan.h"

#include "base/BoundedRead.h"
#include "base/Csv.h"
#include "image/GsdStep.h"
#include "image/USaveBincc.h"
#include "lang/TextIndex.h"
#include "params/ParGenRules.h"
#include "workspace/Configurations.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceLock.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

QString fileNamed(const QString& path) {
    return QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(path));
}

int csvProblemText(CsvTable::Problem problem) {
    switch (problem) {
    case CsvTable::Problem::NotUtf8:
        return TextIndex::PlanNotUtf8;
    case CsvTable::Problem::QuoteNotClosed:
        return TextIndex::PlanQuoteNotClosed;
    case CsvTable::Problem::TextAfterQuote:
        break;
    }
    return TextIndex::PlanTextAfterQuote;
}

// The header's element columns, or the refusal of the whole plan.
Result<QStringList> planColumns(const Workspace& ws, const QString& path, const QList<QStringList>& records) {
    const auto refused = [&](int text, const QString& column = QString()) {
        return refusal(QStringLiteral("%1: %2%3").arg(fileNamed(path), ws.text(text), column));
    };
    if (records.isEmpty() || records.first().first() != QLatin1String("Name"))
        return refused(TextIndex::PlanFirstColumnNotName);
    const QStringList columns = records.first().mid(1);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (!parGenElementNamed(columns.at(i)))
            return refused(TextIndex::PlanUnknownColumn, columns.at(i));
        if (columns.indexOf(columns.at(i)) < i)
            return refused(TextIndex::PlanColumnTwice, columns.at(i));
    }
    return columns;
}

// Checks one row as the New dialog checks a name and as OK in the Set Communication dialog checks the
// values; fills in its failure, or what it will save.
void checkRow(const Workspace& ws, const QStringList& columns, const QStringList& record, QStringList& namesSoFar,
              PlanRow& row) {
    if (record.size() != columns.size() + 1) {
        row.failure = ws.text(TextIndex::PlanFieldCount);
        return;
    }
    row.name = record.first();
    if (row.name.isEmpty()) {
        row.failure = ws.text(TextIndex::NameEmpty);
        return;
    }
    if (!Configurations::isSafeName(row.name)) {
        row.failure = ws.text(TextIndex::NameNotValid);
        return;
    }
    // Names that differ only in the case of A to Z would be one directory where case does not count.
    if (Configurations::search(namesSoFar, row.name) >= 0) {
        row.failure = ws.text(TextIndex::PlanNameTwice);
        return;
    }
    namesSoFar.append(row.name);

    Workspace rowWs = ws;
    Configurations::open(rowWs, row.name);
    row.isNew = !QFileInfo::exists(rowWs.Project_Dir) && !QFileInfo(rowWs.Project_Dir).isSymLink();
    if (!row.isNew) {
        // Something of that name that is no configuration (a file, a link) is never written through.
        if (!Configurations::isConfiguration(ws.Projects_Dir, row.name)) {
            row.failure = ws.text(TextIndex::NameNotValid);
            return;
        }
        const Result<General_Parameters> current = Read_ParGen_File(rowWs.File_ParGen);
        if (!current) {
            row.failure = current.error();
            return;
        }
        row.parameters = asShownByDialog(*current);
    }
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString& cell = record.at(i + 1);
        if (cell.isEmpty())
            continue;
        if (const QString problem = setParGenElement(row.parameters, columns.at(i), cell); !problem.isEmpty()) {
            row.failure = problem;
            return;
        }
    }
    if (const std::optional<int> failed = firstFailingRule(row.parameters))
        row.failure = ws.text(*failed);
}

// Applies one row of a plan that passed.
Result<AppliedRow> applyRow(const Workspace& ws, const PlanRow& row, const QString& gsdDir) {
    if (row.isNew) {
        if (const std::optional<int> refused = Configurations::create(ws.Projects_Dir, row.name))
            return ioFailure(ws.text(*refused));
    }
    Workspace rowWs = ws;
    Configurations::open(rowWs, row.name);
    if (const Result<void> saved = Write_ParGen_File(rowWs, row.parameters); !saved)
        return saved.failure();
    if (const Result<void> built = Build_Bank_Image(rowWs); !built)
        return built.failure();
    if (const Result<void> written = Write_Bank_File(rowWs); !written)
        return written.failure();
    const AppliedRow applied{row.name, Bank_Length, bankChecksum()};
    if (!gsdDir.isEmpty()) {
        const auto gsdFile = [&gsdDir, &row] { return gsdDir + QLatin1Char('/') + row.name + QStringLiteral(".gsd"); };
        const Result<GsdStepOutcome> gsd = runGsdStep(rowWs, gsdFile, [](const QString&) { return true; });
        if (!gsd)
            return gsd.failure();
    }
    return applied;
}

} // namespace

bool Plan::passes() const {
    return std::all_of(rows.cbegin(), rows.cend(), [](const PlanRow& row) { return row.failure.isEmpty(); });
}

Result<Plan> readPlan(const Workspace& ws, const QString& path) {
    const Result<QByteArray> bytes = readBoundedFile(path, ReadLimit::Plan);
    if (!bytes)
        return bytes.failure();
    const CsvTable table = parseCsv(*bytes);
    if (table.problem) {
        const QString where = table.problemRow > 0 ? QStringLiteral("row %1: ").arg(table.problemRow) : QString();
        return ioFailure(
            QStringLiteral("%1: %2%3").arg(fileNamed(path), where, ws.text(csvProblemText(*table.problem))));
    }
    const Result<QStringList> columns = planColumns(ws, path, table.records);
    if (!columns)
        return columns.failure();

    Plan plan;
    plan.path = path;
    QStringList namesSoFar;
    for (qsizetype i = 1; i < table.records.size(); ++i) {
        const QStringList& record = table.records.at(i);
        if (isBlankRecord(record))
            continue;
        PlanRow row;
        row.number = int(i) + 1;
        checkRow(ws, *columns, record, namesSoFar, row);
        plan.rows.append(row);
    }
    return plan;
}

QString planResultLine(const AppliedRow& row) {
    QString line = QStringLiteral("%1 %2").arg(row.name, QString::number(row.imageLength));
    if (row.checksum)
        line += QStringLiteral(" checksum=%1").arg(*row.checksum);
    return line;
}

PlanOutcome applyPlan(const Workspace& ws, const Plan& plan, const QString& gsdDir,
                      const std::function<void(const AppliedRow&)>& afterRow) {
    PlanOutcome outcome;
    if (!plan.passes()) {
        outcome.failure = refusal(QStringLiteral("%1: the plan has failing rows").arg(fileNamed(plan.path)));
        return outcome;
    }
    const WorkspaceLock writer(ws);
    if (!writer.taken()) {
        outcome.failure = writer.taken().failure();
        return outcome;
    }
    if (!gsdDir.isEmpty() && !QDir().mkpath(gsdDir)) {
        outcome.failure = ioFailure(ws.text(TextIndex::CannotMakeDirectory).arg(QDir::toNativeSeparators(gsdDir)));
        return outcome;
    }
    for (const PlanRow& row : plan.rows) {
        const Result<AppliedRow> applied = applyRow(ws, row, gsdDir);
        if (!applied) {
            outcome.failure = applied.failure();
            outcome.failure->text =
                QStringLiteral("row %1: %2\n%3%4")
                    .arg(QString::number(row.number), applied.error(), ws.text(TextIndex::PlanAppliedBefore),
                         QString::number(outcome.applied.size()));
            outcome.failedRow = row.number;
            return outcome;
        }
        outcome.applied.append(*applied);
        if (afterRow)
            afterRow(*applied);
    }
    return outcome;
}
