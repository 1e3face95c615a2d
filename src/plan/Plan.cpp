#include "plan/Plan.h"

#include "base/BoundedRead.h"
#include "base/Csv.h"
#include "base/ShownValue.h"
#include "image/GsdStep.h"
#include "image/USaveBincc.h"
#include "lang/TextIndex.h"
#include "params/ParGenRules.h"
#include "workspace/Configurations.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

QString fileNamed(const QString& path) {
    return QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(path));
}

// The text that refuses a plan for a problem of its CSV.
QString csvProblemText(const Workspace& ws, CsvTable::Problem problem) {
    switch (problem) {
    case CsvTable::Problem::NotUtf8:
        return ws.text(TextIndex::PlanNotUtf8);
    case CsvTable::Problem::QuoteNotClosed:
        return ws.text(TextIndex::PlanQuoteNotClosed);
    case CsvTable::Problem::TooManyFields:
        return ws.text(TextIndex::PlanTooManyColumns).arg(PlanLimits::Columns);
    case CsvTable::Problem::RecordTooLong:
        return ws.text(TextIndex::PlanRowTooLong).arg(PlanLimits::RowBytes / 1024);
    case CsvTable::Problem::TooManyRecords:
        return ws.text(TextIndex::PlanTooManyRows).arg(PlanLimits::Rows);
    case CsvTable::Problem::TextAfterQuote:
        break;
    }
    return ws.text(TextIndex::PlanTextAfterQuote);
}

// The bounds of a plan's CSV: the header is one record more than the rows.
CsvLimits csvLimits() {
    return {PlanLimits::Columns, PlanLimits::RowBytes, PlanLimits::Rows + 1};
}

// The header's element columns, or the refusal of the whole plan; header is null for an empty file.
Result<QStringList> planColumns(const Workspace& ws, const QString& path, const QStringList* header) {
    const auto refused = [&](int text, const QString& column = QString()) {
        return refusal(QStringLiteral("%1: %2%3").arg(fileNamed(path), ws.text(text), shownValue(column)));
    };
    if (!header || header->first() != QLatin1String("Name"))
        return refused(TextIndex::PlanFirstColumnNotName);
    const QStringList columns = header->mid(1);
    QSet<QString> seen;
    for (const QString& column : columns) {
        if (!parGenElementNamed(column))
            return refused(TextIndex::PlanUnknownColumn, column);
        if (seen.contains(column))
            return refused(TextIndex::PlanColumnTwice, column);
        seen.insert(column);
    }
    return columns;
}

// Names that differ only in the case of A to Z would be one directory where case does not count: they
// have one key.
QString caseKey(const QString& name) {
    QString key = name;
    for (QChar& c : key) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return key;
}

// Checks one row as the New dialog checks a name and as OK in the Set Communication dialog checks the
// values; fills in its failure, or what it will save.
// What the rows found so far: the keys of their names, and each distinct cell once, so that the many
// equal values of a long plan share one copy.
struct Seen {
    QSet<QString> names;
    QSet<QString> cells;

    const QString& cell(const QString& text) { return *cells.insert(text); }
};

void checkRow(const Workspace& ws, const QStringList& columns, const QStringList& record, Seen& seen, PlanRow& row) {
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
        row.failure = ws.text(Configurations::nameRuleRefusal(row.name).value_or(TextIndex::NameNotValid));
        return;
    }
    const qsizetype known = seen.names.size();
    seen.names.insert(caseKey(row.name));
    if (seen.names.size() == known) {
        row.failure = ws.text(TextIndex::PlanNameTwice);
        return;
    }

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
        const QString& cell = seen.cell(record.at(i + 1));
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
    if (const Result<void> saved = Write_ParGen_File(rowWs.File_ParGen, row.parameters); !saved)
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
    // The whole file is read over once first, so that one beyond a bound of a plan is refused before
    // any row is checked; then the rows are checked one record at a time.
    CsvReader scan(*bytes, csvLimits());
    qsizetype records = 0;
    while (scan.next(nullptr))
        ++records;
    if (scan.problem()) {
        const QString where = scan.problemRow() > 0 ? QStringLiteral("row %1: ").arg(scan.problemRow()) : QString();
        return ioFailure(QStringLiteral("%1: %2%3").arg(fileNamed(path), where, csvProblemText(ws, *scan.problem())));
    }
    CsvReader reader(*bytes, csvLimits());
    QStringList record;
    const bool hasHeader = reader.next(&record);
    const Result<QStringList> columns = planColumns(ws, path, hasHeader ? &record : nullptr);
    if (!columns)
        return columns.failure();

    Plan plan;
    plan.path = path;
    plan.rows.reserve(std::max<qsizetype>(records - 1, 0));
    Seen seen;
    while (reader.next(&record)) {
        if (isBlankRecord(record))
            continue;
        PlanRow row;
        row.number = reader.row();
        checkRow(ws, *columns, record, seen, row);
        plan.rows.append(std::move(row));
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
