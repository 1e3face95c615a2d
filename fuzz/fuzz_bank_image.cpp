// The configuration image built from a ParGen.xml of any bytes.
#include "FuzzSupport.h"

#include "image/USaveBincc.h"
#include "workspace/Workspace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Workspace ws;
    ws.setAppDir(FuzzSupport::scratchDir());
    ws.Project_Name = QStringLiteral("Cfg");
    ws.Project_Dir = ws.projectPath(ws.Project_Name);
    ws.Set_Files();
    // Truncates on opening, so a shorter input keeps no tail of a longer one written to this path
    // before.
    FuzzSupport::writeFile(ws.File_ParGen, FuzzSupport::bytes(data, size));

    const Result<BankImage> built = Build_Bank_Image(ws);
    if (!built) {
        // Refusing the input is a valid outcome, but only with an error text.
        FuzzSupport::check(!built.error().isEmpty());
    } else {
        const qint32 length = built->Bank_Length();
        FuzzSupport::check(length == Full_Bank_Length || length == Short_Bank_Length);
        // Tested both ways: a full-length image must carry a checksum, and a short one must have
        // none.
        FuzzSupport::check(built->checksum().has_value() == (length == Full_Bank_Length));
        FuzzSupport::check(bankAddressOf(built->Bank_Image).has_value());
    }
    return 0;
}
