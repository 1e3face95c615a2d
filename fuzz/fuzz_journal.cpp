// A journal of any bytes, left in PROJECTS by a process that is gone, as the next writer finds it.
// Whatever it says, nothing changes but in PROJECTS and in the plan's GSD directory; a journal that
// this program did not write is told once and left as it is, with everything its name stands for; one
// that it wrote goes once it is done. In the input, @WS@ stands for PROJECTS, @GSD@ for the GSD
// directory that holds what the killed plan staged, and @OUT@ for a directory of someone else's.
#include "FuzzSupport.h"
#include "TestFiles.h"

#include "workspace/Configurations.h"
#include "workspace/DirHandle.h"
#include "workspace/Journal.h"

namespace {

// A process id that no process can have, so that its work entries are always leftovers.
const QString Gone = QStringLiteral("99999999999");

// What the killed run left, in a scratch directory of its own: a changed and a new configuration
// staged, a GSD file staged beside an older one, and someone else's directory next to them.
QString prepare(const QString& own) {
    QString root = FuzzSupport::scratchDir() + QStringLiteral("/run");
    QDir(root).removeRecursively();
    const QString staging = QStringLiteral("/.building-") + Gone + own;
    FuzzSupport::writeFile(root + QStringLiteral("/PROJECTS/Plant/ParGen.xml"), "old parameters");
    FuzzSupport::writeFile(root + QStringLiteral("/PROJECTS/Plant/bin/bank.bin"), "old image");
    FuzzSupport::writeFile(root + QStringLiteral("/PROJECTS") + staging + QStringLiteral("/Plant/ParGen.xml"), "new");
    FuzzSupport::writeFile(root + QStringLiteral("/PROJECTS") + staging + QStringLiteral("/Fresh/bin/bank.bin"), "new");
    FuzzSupport::writeFile(root + QStringLiteral("/gsd/Plant.gsd"), "old GSD");
    FuzzSupport::writeFile(root + QStringLiteral("/gsd") + staging + QStringLiteral("/Plant.gsd"), "new GSD");
    FuzzSupport::writeFile(root + QStringLiteral("/outside/precious"), "precious");
    FuzzSupport::writeFile(root + QStringLiteral("/outside/Plant/ParGen.xml"), "outside");
    return root;
}

// The listing of everything below root but PROJECTS and the GSD directory.
QStringList elsewhere(const QString& root) {
    QStringList entries = TestFiles::listing(root);
    entries.removeIf([](const QString& entry) {
        return entry.startsWith(QLatin1String("/PROJECTS/")) || entry.startsWith(QLatin1String("/gsd/"));
    });
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A journal of its own name for each input: a process tells of a journal once.
    static int inputs = 0;
    const QString own = QStringLiteral("-fuzz") + QString::number(++inputs);
    const QString root = prepare(own);
    const QByteArray bytes = FuzzSupport::bytes(data, size)
                                 .replace("@WS@", QFile::encodeName(root + QStringLiteral("/PROJECTS")))
                                 .replace("@GSD@", QFile::encodeName(root + QStringLiteral("/gsd")))
                                 .replace("@OUT@", QFile::encodeName(root + QStringLiteral("/outside")));
    const QString journal = root + QStringLiteral("/PROJECTS/.journal-") + Gone + own;
    FuzzSupport::writeFile(journal, bytes);
    const QStringList before = TestFiles::listing(root);
    const QStringList outside = elsewhere(root);

    const Result<DirHandle> projects = DirHandle::open(root + QStringLiteral("/PROJECTS"));
    FuzzSupport::check(projects.ok());
    int warnings = 0;
    Journal::completeLeftovers(*projects, [&warnings, &journal](const QString& text) {
        FuzzSupport::check(text.contains(QDir::toNativeSeparators(journal)));
        ++warnings;
    });
    Configurations::removeLeftovers(*projects);

    FuzzSupport::check(elsewhere(root) == outside);
    const bool foreign = Journal::problem(bytes).has_value();
    FuzzSupport::check(warnings == (foreign ? 1 : 0));
    if (foreign) {
        FuzzSupport::check(TestFiles::listing(root) == before);
        return 0;
    }
    // A journal of this program goes once it is done; one in the state commit stays while an entry
    // cannot be put in place, and with it what it staged.
    if (QFileInfo::exists(journal))
        FuzzSupport::check(bytes.startsWith("commit\n") &&
                           QFileInfo::exists(root + QStringLiteral("/PROJECTS/.building-") + Gone + own));
    return 0;
}
