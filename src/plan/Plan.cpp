#include "plan/Plan.h"

#include "base/BoundedRead.h"
#include "base/Csv.h"
#include "base/ShownValue.h"
#include "image/GsdBitmaps.h"
#include "image/GsdCheck.h"
#include "image/UProfibus_GSD.h"
#include "image/USaveBincc.h"
#include "lang/TextIndex.h"
#include "params/ParGenRules.h"
#include "workspace/Configurations.h"
#include "workspace/DirHandle.h"
#include "workspace/Journal.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceLock.h"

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

// Where a plan stages what it writes, and the renames that put it in place.
struct Staging {
    const Workspace& ws;
    const DirHandle& projects;
    QString dirName; // the staging directory in PROJECTS
    QString gsdDir;
    std::optional<DirHandle> gsd;
    QList<Journal::Rename> renames;
    QStringList gsdStaged; // the GSD file staged for each row
    QString stagedPath(const QString& relative) const { return projects.pathOf(dirName) + QLatin1Char('/') + relative; }
};

// A name of its own beside a file of the GSD directory, hidden, for the file staged there.
QString stagedBeside(const QString& fileName) {
    return Configurations::workEntryName(QStringLiteral("building")) + QLatin1Char('-') + fileName;
}

Failure notWritable(const QString& path, const QString& reason) {
    return ioFailure(QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(path), reason));
}

// The renames of one row, decided before anything is staged: a new configuration comes whole, a
// changed one gets its ParGen.xml and bank.bin (or a whole bin when it has none), and the GSD file
// goes into the GSD directory.
Result<void> planRow(Staging& staging, int index, const PlanRow& row) {
    const QString staged = staging.stagedPath(QString::number(index));
    const QString target = staging.ws.projectPath(row.name);
    const DirHandle::Kind existing = staging.projects.kind(row.name);
    if (row.isNew) {
        if (existing != DirHandle::Kind::Missing)
            return ioFailure(staging.ws.text(TextIndex::NameExists));
        staging.renames.append({staged, target});
    } else {
        if (existing != DirHandle::Kind::Dir || !Configurations::isConfiguration(staging.ws.Projects_Dir, row.name))
            return ioFailure(staging.ws.text(TextIndex::ProjectNotValid));
        staging.renames.append({staged + QStringLiteral("/ParGen.xml"), target + QStringLiteral("/ParGen.xml")});
        const Result<DirHandle> dir = staging.projects.openDir(row.name);
        if (!dir)
            return dir.failure();
        const DirHandle::Kind bin = dir->kind(QStringLiteral("bin"));
        if (bin == DirHandle::Kind::Missing)
            staging.renames.append({staged + QStringLiteral("/bin"), target + QStringLiteral("/bin")});
        else if (bin == DirHandle::Kind::Dir)
            staging.renames.append(
                {staged + QStringLiteral("/bin/bank.bin"), target + QStringLiteral("/bin/bank.bin")});
        else
            return notWritable(target + QStringLiteral("/bin/bank.bin"), QStringLiteral("bin is not a directory"));
    }
    if (staging.gsd) {
        const QString file = row.name + QStringLiteral(".gsd");
        const DirHandle::Kind there = staging.gsd->kind(file);
        if (there == DirHandle::Kind::Dir)
            return notWritable(staging.gsd->pathOf(file), QStringLiteral("it is a directory"));
        staging.gsdStaged.append(staging.gsd->pathOf(stagedBeside(file)));
        staging.renames.append({staging.gsdStaged.last(), staging.gsd->pathOf(file)});
    }
    return succeeded();
}

// The name a staged file has in its directory.
QString leafOf(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Stages one row: its configuration in the staging directory, complete, and its GSD file beside its
// place. Gives what the row will have done.
Result<AppliedRow> stageRow(Staging& staging, const DirHandle& stagingDir, int index, const PlanRow& row,
                            const QString& gsdStaged) {
    const QString dirName = QString::number(index);
    if (Result<void> made = stagingDir.makeDir(dirName); !made)
        return made.failure();
    const Result<DirHandle> dir = stagingDir.openDir(dirName);
    if (!dir)
        return dir.failure();
    if (Result<void> saved = dir->saveFile(QStringLiteral("ParGen.xml"), parGenDocument(row.parameters)); !saved)
        return saved.failure();
    Workspace rowWs = staging.ws;
    rowWs.Project_Dir = staging.stagedPath(dirName);
    rowWs.Set_Files();
    if (const Result<void> built = Build_Bank_Image(rowWs); !built)
        return built.failure();
    const AppliedRow applied{row.name, Bank_Length, bankChecksum()};
    // Where the image goes: beside ParGen.xml for a configuration that has its bin, else in a bin.
    const QString bankTarget = staging.stagedPath(dirName + QStringLiteral("/bank.bin"));
    const bool beside = std::any_of(staging.renames.cbegin(), staging.renames.cend(),
                                    [&bankTarget](const Journal::Rename& r) { return r.from == bankTarget; });
    if (beside) {
        if (Result<void> saved = dir->saveFile(QStringLiteral("bank.bin"), bankImageBytes()); !saved)
            return saved.failure();
    } else {
        if (Result<void> made = dir->makeDir(QStringLiteral("bin")); !made)
            return made.failure();
        const Result<DirHandle> bin = dir->openDir(QStringLiteral("bin"));
        if (!bin)
            return bin.failure();
        if (Result<void> saved = bin->saveFile(QStringLiteral("bank.bin"), bankImageBytes()); !saved)
            return saved.failure();
    }
    if (staging.gsd) {
        if (const Result<void> counts = readGsdByteCounts(rowWs.File_ParGen); !counts)
            return counts.failure();
        if (Result<void> saved = staging.gsd->saveFile(leafOf(gsdStaged), gsdFileContents(GSD_Byte_IN, GSD_Byte_OUT));
            !saved)
            return saved.failure();
        // Read back and checked as the GSD step checks what it wrote.
        if (const Result<GsdSummary> checked = checkGsdFile(rowWs, gsdStaged); !checked)
            return checked.failure();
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
    const auto failed = [&ws, &outcome](const Failure& failure, int rowNumber) {
        outcome.failure = failure;
        if (rowNumber > 0)
            outcome.failure->text = QStringLiteral("row %1: %2").arg(QString::number(rowNumber), failure.text);
        outcome.failure->text +=
            QLatin1Char('\n') + ws.text(TextIndex::PlanAppliedBefore) + QString::number(outcome.applied.size());
        outcome.failedRow = rowNumber;
        return outcome;
    };
    const WorkspaceLock writer(ws);
    if (!writer.taken()) {
        outcome.failure = writer.taken().failure();
        return outcome;
    }
    const Result<DirHandle> projects = DirHandle::openProjects(ws);
    if (!projects) {
        outcome.failure = projects.failure();
        return outcome;
    }
    Staging staging{ws, *projects, Configurations::workEntryName(QStringLiteral("building")), gsdDir, {}, {}, {}};
    if (!gsdDir.isEmpty()) {
        if (!QDir().mkpath(gsdDir))
            return failed(ioFailure(ws.text(TextIndex::CannotMakeDirectory).arg(QDir::toNativeSeparators(gsdDir))), 0);
        Result<DirHandle> gsd = DirHandle::open(QDir(gsdDir).absolutePath());
        if (!gsd)
            return failed(gsd.failure(), 0);
        staging.gsd.emplace(std::move(gsd).value());
    }

    // Everything is decided first, then staged completely, then put in place by renames under a
    // journal: a failure before the commit leaves the workspace and the GSD directory as they were.
    for (qsizetype i = 0; i < plan.rows.size(); ++i) {
        if (Result<void> planned = planRow(staging, int(i), plan.rows.at(i)); !planned)
            return failed(planned.failure(), plan.rows.at(i).number);
    }
    QStringList picturesStaged;
    if (staging.gsd) {
        for (const GsdBitmaps::Picture& picture : GsdBitmaps::pictures()) {
            if (staging.gsd->kind(picture.fileName) == DirHandle::Kind::Dir)
                return failed(notWritable(staging.gsd->pathOf(picture.fileName), QStringLiteral("it is a directory")),
                              0);
            picturesStaged.append(stagedBeside(picture.fileName));
            staging.renames.append({staging.gsd->pathOf(picturesStaged.last()), staging.gsd->pathOf(picture.fileName)});
        }
    }
    Result<Journal> journal = Journal::begin(*projects, staging.renames);
    if (!journal)
        return failed(journal.failure(), 0);
    Journal changes = std::move(journal).value();
    const auto abandoned = [&](const Failure& failure, int rowNumber) {
        changes.abandon(*projects);
        (void)projects->removeTree(staging.dirName);
        return failed(failure, rowNumber);
    };
    if (Result<void> made = projects->makeDir(staging.dirName); !made)
        return abandoned(made.failure(), 0);
    const Result<DirHandle> stagingDir = projects->openDir(staging.dirName);
    if (!stagingDir)
        return abandoned(stagingDir.failure(), 0);
    QList<AppliedRow> staged;
    for (qsizetype i = 0; i < plan.rows.size(); ++i) {
        const QString gsdStaged = staging.gsd ? staging.gsdStaged.at(i) : QString();
        const Result<AppliedRow> row = stageRow(staging, *stagingDir, int(i), plan.rows.at(i), gsdStaged);
        if (!row)
            return abandoned(row.failure(), plan.rows.at(i).number);
        staged.append(*row);
    }
    if (staging.gsd) {
        const QList<GsdBitmaps::Picture> pictures = GsdBitmaps::pictures();
        for (qsizetype i = 0; i < pictures.size(); ++i) {
            if (Result<void> saved = staging.gsd->saveFile(picturesStaged.at(i), pictures.at(i).bytes); !saved)
                return abandoned(saved.failure(), 0);
        }
    }
    if (Result<void> committed = changes.commit(*projects); !committed)
        return failed(committed.failure(), 0);
    (void)projects->removeTree(staging.dirName);
    for (const AppliedRow& row : std::as_const(staged)) {
        outcome.applied.append(row);
        if (afterRow)
            afterRow(row);
    }
    return outcome;
}
