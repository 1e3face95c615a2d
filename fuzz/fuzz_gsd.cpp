// The GSD file written for the byte counts of a ParGen.xml of any bytes.
#include "FuzzSupport.h"

#include "image/UProfibus_GSD.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString parGen = FuzzSupport::scratchDir() + QStringLiteral("/ParGen.xml");
    FuzzSupport::writeFile(parGen, FuzzSupport::bytes(data, size));
    if (!readGsdByteCounts(parGen).ok()) {
        FuzzSupport::check(GSD_Byte_IN == 0 && GSD_Byte_OUT == 0);
        return 0;
    }
    const QByteArray contents = gsdFileContents(GSD_Byte_IN, GSD_Byte_OUT);
    FuzzSupport::check(contents.endsWith("\r\n"));
    return 0;
}
