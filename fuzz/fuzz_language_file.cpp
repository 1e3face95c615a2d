// A language file of any bytes, loaded over the built-in texts; the table must stay complete.
#include "FuzzSupport.h"

#include "lang/ULanguage.h"
#include "workspace/Workspace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = FuzzSupport::scratchDir() + QStringLiteral("/LANGUAGE/Fuzz.lng");
    FuzzSupport::writeFile(path, FuzzSupport::bytes(data, size));

    Workspace ws;
    Load_Default_Texts(ws);
    const qsizetype count = ws.Lang_Texts.size();
    const qsizetype added = ws.Added_Texts.size();
    Load_Language_File(ws, path);
    FuzzSupport::check(ws.Lang_Texts.size() == count && ws.Lang_Count == count && ws.Added_Texts.size() == added);

    // What the writer makes of the table loads back to the same table.
    const QByteArray written = LanguageFile::write(ws.Lang_Texts, ws.Added_Texts);
    FuzzSupport::writeFile(path, written);
    Workspace again;
    Load_Default_Texts(again);
    Load_Language_File(again, path);
    FuzzSupport::check(again.Lang_Texts == ws.Lang_Texts && again.Added_Texts == ws.Added_Texts);
    return 0;
}
