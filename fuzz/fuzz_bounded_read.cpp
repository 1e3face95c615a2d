// A file of any bytes read with a limit taken from its first byte: the reader gives back exactly the
// file when it fits, and refuses it, naming it, when it does not.
#include "FuzzSupport.h"

#include "base/BoundedRead.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray contents = FuzzSupport::bytes(data, size);
    const qint64 limit = size ? qint64(data[0]) * 64 : 0;
    const QString path = FuzzSupport::scratchDir() + QStringLiteral("/input.lng");
    FuzzSupport::writeFile(path, contents);
    const Result<QByteArray> bytes = readBoundedFile(path, limit);
    if (contents.size() <= limit)
        FuzzSupport::check(bytes && *bytes == contents);
    else
        FuzzSupport::check(!bytes && bytes.error().contains(QDir::toNativeSeparators(path)));
    return 0;
}
