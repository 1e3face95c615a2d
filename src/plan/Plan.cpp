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
// have one key. A name without such letters is its own key, shared rather than copied.
QString caseKey(const QString& name) {
    const auto upper = [](QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); };
    if (std::none_of(name.cbegin(), name.cend(), upper))
        return name;
    QString key = name;
    for (QChar& c : key) {
        if (upper(c))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return key;
}

// Checks one row as the New dialog checks a name and as OK in the Set Communication dialog checks the
// values; fills in its failure, or keeps what it will save in records. names holds the keys of the
// names of the rows before it.
void checkRow(const Workspace& ws, const QStringList& columns, const QStringList& record, QSet<QString>& names,
              ParameterStore& records, PlanRow& row) {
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
    const qsizetype known = names.size();
    names.insert(caseKey(row.name));
    if (names.size() == known) {
        row.failure = ws.text(TextIndex::PlanNameTwice);
        return;
    }

    Workspace rowWs = ws;
    Configurations::open(rowWs, row.name);
    row.isNew = !QFileInfo::exists(rowWs.Project_Dir) && !QFileInfo(rowWs.Project_Dir).isSymLink();
    // A new configuration's name follows the New dialog's rule in full, so that the workspace moves
    // to any system whole.
    if (const std::optional<int> refused = row.isNew ? Configurations::portableNameRefusal(row.name) : std::nullopt) {
        row.failure = ws.text(*refused);
        return;
    }
    General_Parameters parameters;
    if (!row.isNew) {
        // Something of that name that is no configuration (a file, a link) is never written through.
        if (!Configurations::isConfiguration(ws.Projects_Dir, row.name)) {
            row.failure = ws.text(TextIndex::NameNotValid);
            return;
        }
        const Result<General_Parameters> current = Read_ParGen_File(rowWs, rowWs.File_ParGen);
        if (!current) {
            row.failure = current.error();
            return;
        }
        parameters = asShownByDialog(*current);
    }
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString& cell = record.at(i + 1);
        if (cell.isEmpty())
            continue;
        if (const QString problem = setParGenElement(parameters, columns.at(i), cell); !problem.isEmpty()) {
            row.failure = problem;
            return;
        }
    }
    if (const std::optional<int> failed = firstFailingRule(parameters)) {
        row.failure = ws.text(*failed);
        return;
    }
    row.record = records.add(parameters);
}

// Where a row's image goes: a new configuration and one without bin get a whole bin, one with its bin
// gets bank.bin in it.
enum class BankPlace : quint8 { InBin, Beside };

// What a plan writes, and where: every file is staged under its final name in the staging directory
// of its journal, in PROJECTS or in the GSD directory, so that a name the file system refuses fails
// the plan before anything changes.
struct Staging {
    const Workspace& ws;
    const DirHandle& projects;
    std::optional<DirHandle> gsd;
    QList<qsizetype> entries; // how many entries of the journal each row has
};

Failure notWritable(const QString& path, const QString& reason) {
    return ioFailure(QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(path), reason));
}

QString gsdFileName(const PlanRow& row) {
    return row.name + QStringLiteral(".gsd");
}

// The entries of one row, decided before anything is staged: a new configuration comes whole, a
// changed one gets its ParGen.xml and bank.bin (or a whole bin when it has none), and the GSD file
// goes into the GSD directory.
Result<void> planRow(Staging& staging, Journal& journal, const PlanRow& row) {
    const QString target = staging.ws.projectPath(row.name);
    const DirHandle::Kind existing = staging.projects.kind(row.name);
    QStringList entries;
    if (row.isNew) {
        if (existing != DirHandle::Kind::Missing)
            return ioFailure(staging.ws.text(TextIndex::NameExists));
        entries.append(row.name);
    } else {
        if (existing != DirHandle::Kind::Dir || !Configurations::isConfiguration(staging.ws.Projects_Dir, row.name))
            return ioFailure(staging.ws.text(TextIndex::ProjectNotValid));
        entries.append(row.name + QStringLiteral("/ParGen.xml"));
        const Result<DirHandle> dir = staging.projects.openDir(row.name);
        if (!dir)
            return dir.failure();
        const DirHandle::Kind bin = dir->kind(QStringLiteral("bin"));
        if (bin == DirHandle::Kind::Missing)
            entries.append(row.name + QStringLiteral("/bin"));
        else if (bin == DirHandle::Kind::Dir)
            entries.append(row.name + QStringLiteral("/bin/bank.bin"));
        else
            return notWritable(target + QStringLiteral("/bin/bank.bin"), QStringLiteral("bin is not a directory"));
    }
    for (const QString& entry : std::as_const(entries)) {
        if (Result<void> added = journal.add(Journal::Root::Projects, entry); !added)
            return added;
    }
    if (staging.gsd) {
        const QString file = gsdFileName(row);
        if (staging.gsd->kind(file) == DirHandle::Kind::Dir)
            return notWritable(staging.gsd->pathOf(file), QStringLiteral("it is a directory"));
        if (file.toUtf8().size() > Configurations::MaxNameBytes)
            return notWritable(staging.gsd->pathOf(file), QStringLiteral("its name is too long"));
        if (Result<void> added = journal.add(Journal::Root::Other, file); !added)
            return added;
    }
    staging.entries.append(entries.size() + (staging.gsd ? 1 : 0));
    return succeeded();
}

// Stages one row under its own name: its configuration in the staging directory of PROJECTS, complete,
// and its GSD file in that of the GSD directory. Gives what the row will have done. Nothing is flushed
// to the disk yet.
Result<AppliedRow> stageRow(const Staging& staging, const Journal& journal, const PlanRow& row, const Plan& plan) {
    const DirHandle& stagingDir = journal.staging(Journal::Root::Projects);
    if (Result<void> made = stagingDir.makeDir(row.name); !made)
        return made.failure();
    const Result<DirHandle> dir = stagingDir.openDir(row.name);
    if (!dir)
        return dir.failure();
    const General_Parameters parameters = plan.parameters(row);
    if (Result<void> saved = dir->writeNewFile(QStringLiteral("ParGen.xml"), parGenDocument(parameters)); !saved)
        return saved.failure();
    Workspace rowWs = staging.ws;
    rowWs.Project_Dir = stagingDir.pathOf(row.name);
    rowWs.Set_Files();
    // The image of what the row saves, built in memory: the same bytes as from the saved file.
    const Result<BankImage> image = Build_Bank_Image(parameters);
    if (!image)
        return image.failure();
    const AppliedRow applied{row.name, image->Bank_Length(), image->checksum()};
    if (Result<void> made = dir->makeDir(QStringLiteral("bin")); !made)
        return made.failure();
    const Result<DirHandle> bin = dir->openDir(QStringLiteral("bin"));
    if (!bin)
        return bin.failure();
    if (Result<void> saved = bin->writeNewFile(QStringLiteral("bank.bin"), image->Bank_Image); !saved)
        return saved.failure();
    if (staging.gsd) {
        if (const Result<void> counts = readGsdByteCounts(rowWs, rowWs.File_ParGen); !counts)
            return counts.failure();
        const DirHandle& gsdStaging = journal.staging(Journal::Root::Other);
        const QString file = gsdFileName(row);
        if (Result<void> saved = gsdStaging.writeNewFile(file, gsdFileContents(GSD_Byte_IN, GSD_Byte_OUT)); !saved)
            return saved.failure();
        // Read back and checked as the GSD step checks what it wrote.
        if (const Result<GsdSummary> checked = checkGsdFile(rowWs, gsdStaging.pathOf(file)); !checked)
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
    plan.records.reserve(std::max<qsizetype>(records - 1, 0));
    QSet<QString> names;
    names.reserve(std::max<qsizetype>(records - 1, 0));
    while (reader.next(&record)) {
        if (isBlankRecord(record))
            continue;
        PlanRow row;
        row.number = reader.row();
        checkRow(ws, *columns, record, names, plan.records, row);
        plan.rows.append(std::move(row));
    }
    return plan;
}

QString planResultLine(const AppliedRow& row) {
    QString line = QStringLiteral("%1 %2").arg(row.name, QString::number(row.imageLength));
    if (row.checksum)
        line += QStringLiteral(" checksum=%1").arg(bankChecksumText(*row.checksum));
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
    Staging staging{ws, *projects, {}, {}};
    if (!gsdDir.isEmpty()) {
        if (!QDir().mkpath(gsdDir))
            return failed(ioFailure(ws.text(TextIndex::CannotMakeDirectory).arg(QDir::toNativeSeparators(gsdDir))), 0);
        Result<DirHandle> gsd = DirHandle::open(QDir(gsdDir).absolutePath());
        if (!gsd)
            return failed(gsd.failure(), 0);
        staging.gsd.emplace(std::move(gsd).value());
    }
    Result<Journal> journal = Journal::start(*projects, staging.gsd ? &*staging.gsd : nullptr);
    if (!journal)
        return failed(journal.failure(), 0);
    Journal changes = std::move(journal).value();
    const auto abandoned = [&](const Failure& failure, int rowNumber) {
        changes.abandon();
        return failed(failure, rowNumber);
    };

    // Everything is decided first and written to the journal, then staged completely under its own
    // names and flushed to the disk, then put in place by renames: a failure before the commit leaves
    // the workspace and the GSD directory as they were.
    staging.entries.reserve(plan.rows.size());
    for (const PlanRow& row : plan.rows) {
        if (Result<void> planned = planRow(staging, changes, row); !planned)
            return abandoned(planned.failure(), row.number);
    }
    const QList<GsdBitmaps::Picture> pictures = staging.gsd ? GsdBitmaps::pictures() : QList<GsdBitmaps::Picture>();
    for (const GsdBitmaps::Picture& picture : pictures) {
        if (staging.gsd->kind(picture.fileName) == DirHandle::Kind::Dir)
            return abandoned(notWritable(staging.gsd->pathOf(picture.fileName), QStringLiteral("it is a directory")),
                             0);
        if (Result<void> added = changes.add(Journal::Root::Other, picture.fileName); !added)
            return abandoned(added.failure(), 0);
    }
    if (Result<void> begun = changes.begin(); !begun)
        return abandoned(begun.failure(), 0);
    QList<AppliedRow> staged;
    staged.reserve(plan.rows.size());
    for (const PlanRow& row : plan.rows) {
        const Result<AppliedRow> applied = stageRow(staging, changes, row, plan);
        if (!applied)
            return abandoned(applied.failure(), row.number);
        staged.append(*applied);
    }
    for (const GsdBitmaps::Picture& picture : pictures) {
        if (Result<void> saved = changes.staging(Journal::Root::Other).writeNewFile(picture.fileName, picture.bytes);
            !saved)
            return abandoned(saved.failure(), 0);
    }
    // One flush of each file system for everything staged, before the commit makes it count.
    for (const DirHandle* dir : {&*projects, staging.gsd ? &*staging.gsd : static_cast<const DirHandle*>(nullptr)}) {
        if (dir) {
            if (Result<void> flushed = dir->syncFileSystem(); !flushed)
                return abandoned(flushed.failure(), 0);
        }
    }
    // From the commit's mark on, every entry is put in place before the plan reports: a row counts as
    // applied when all of its entries are.
    QList<bool> inPlace;
    const Result<void> committed = changes.commit(&inPlace);
    int firstFailed = 0;
    qsizetype entry = 0;
    for (qsizetype i = 0; i < plan.rows.size(); ++i) {
        bool whole = true;
        for (const qsizetype end = entry + staging.entries.at(i); entry < end; ++entry)
            whole = whole && (committed || (entry < inPlace.size() && inPlace.at(entry)));
        if (whole)
            outcome.applied.append(staged.at(i));
        else if (firstFailed == 0)
            firstFailed = plan.rows.at(i).number;
    }
    if (afterRow) {
        for (const AppliedRow& row : std::as_const(outcome.applied))
            afterRow(row);
    }
    if (!committed) {
        // Nothing was applied when the mark itself failed; otherwise the journal keeps the rest.
        failed(committed.failure(), inPlace.isEmpty() ? 0 : firstFailed);
        if (!inPlace.isEmpty())
            outcome.failure->text +=
                QLatin1Char('\n') + ws.text(TextIndex::PlanRestKept).arg(QDir::toNativeSeparators(changes.path()));
    }
    return outcome;
}
