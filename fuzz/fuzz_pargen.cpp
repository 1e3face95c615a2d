// The general parameters read from a ParGen.xml of any bytes; what is read is saved and read back.
#include "FuzzSupport.h"

#include "common/AppError.h"
#include "params/GeneralParameters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = FuzzSupport::scratchDir() + QStringLiteral("/ParGen.xml");
    FuzzSupport::writeFile(path, FuzzSupport::bytes(data, size));
    General_Parameters parameters;
    try {
        parameters = Read_ParGen_File(path);
    } catch (const AppError&) {
        return 0; // a file that cannot be parsed is reported to the user
    }
    const QString saved = FuzzSupport::scratchDir() + QStringLiteral("/Saved.xml");
    Write_ParGen_File(saved, parameters);
    FuzzSupport::check(Read_ParGen_File(saved) == parameters);
    return 0;
}
