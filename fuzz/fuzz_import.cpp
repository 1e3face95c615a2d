// An exported configuration of any bytes, read as import reads it. What is read is written out again
// as an export and reads back to the same configuration.
#include "FuzzSupport.h"

#include "lang/ULanguage.h"
#include "shell/ConfigurationTransfer.h"
#include "workspace/Configurations.h"
#include "workspace/Workspace.h"

#include <QDateTime>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Workspace ws = [] {
        Workspace made;
        made.setAppDir(FuzzSupport::scratchDir() + QStringLiteral("/ws"));
        Load_Default_Texts(made);
        return made;
    }();
    const QString path = FuzzSupport::scratchDir() + QStringLiteral("/import.xml");
    FuzzSupport::writeFile(path, FuzzSupport::bytes(data, size));
    const Result<ConfigurationTransfer::Exported> read = ConfigurationTransfer::readExport(ws, path);
    if (!read)
        return 0; // a damaged or foreign file is reported to the user

    const QString again = FuzzSupport::scratchDir() + QStringLiteral("/again.xml");
    FuzzSupport::writeFile(
        again, ConfigurationTransfer::exportDocument(*read, QDateTime(QDate(2024, 1, 2), QTime(3, 4), Qt::UTC)));
    const Result<ConfigurationTransfer::Exported> back = ConfigurationTransfer::readExport(ws, again);
    FuzzSupport::check(back.ok());
    FuzzSupport::check(back->parameters == read->parameters);
    // A name that could become a configuration's comes back as it was; others are refused on import.
    if (Configurations::isSafeName(read->name) && read->name.trimmed() == read->name)
        FuzzSupport::check(back->name == read->name);
    return 0;
}
