// The configuration image built from a ParGen.xml of any bytes.
#include "FuzzSupport.h"

#include "image/USaveBincc.h"
#include "workspace/Workspace.h"

// Each input overwrites the parameters file of one fixed configuration, the image is built from
// it, and the globals the build leaves behind are checked for success and failure alike.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Workspace ws;
    ws.setAppDir(FuzzSupport::scratchDir());
    ws.Project_Name = QStringLiteral("Cfg");
    ws.Project_Dir = ws.projectPath(ws.Project_Name);
    ws.Set_Files();
    FuzzSupport::writeFile(ws.File_ParGen, FuzzSupport::bytes(data, size));

    if (const Result<void> built = Build_Bank_Image(ws); !built) {
        // A length left from an earlier input in the same process would fail here.
        FuzzSupport::check(Bank_Length == 0 && !built.error().isEmpty());
    } else {
        FuzzSupport::check(Bank_Length == Full_Bank_Length || Bank_Length == Short_Bank_Length);
        FuzzSupport::check(bankImageBytes().size() == Bank_Length);
        FuzzSupport::check(bankChecksum().has_value() == (Bank_Length == Full_Bank_Length));
    }
    return 0;
}
