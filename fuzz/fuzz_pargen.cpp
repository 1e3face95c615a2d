// The general parameters read from a ParGen.xml of any bytes; what is read is saved and read back.
#include "FuzzSupport.h"

#include "params/GeneralParameters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = FuzzSupport::scratchDir() + QStringLiteral("/ParGen.xml");
    FuzzSupport::writeFile(path, FuzzSupport::bytes(data, size));
    const Result<General_Parameters> read = Read_ParGen_File(path);
    if (!read)
        return 0; // a file that cannot be parsed is reported to the user
    const General_Parameters& parameters = *read;
    const QString saved = FuzzSupport::scratchDir() + QStringLiteral("/Saved.xml");
    FuzzSupport::check(Write_ParGen_File(saved, parameters).ok());
    const Result<General_Parameters> again = Read_ParGen_File(saved);
    FuzzSupport::check(again && *again == parameters);
    return 0;
}
