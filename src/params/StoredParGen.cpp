/*
 * Turns the stored XML into one optional text per element and finds elements by name. The enum's
 * value is the index into both ElementNames and m_texts, which ties the names to the texts. read
 * fetches the bytes, parses them and picks the texts beneath the root, while holding fills the
 * same record from texts in memory. Numbers are converted only in intOr, so a text that is no
 * number does not make read fail.
 */
#include "params/StoredParGen.h"

#include "base/BoundedRead.h"
#include "base/IntText.h"
#include "base/XmlReading.h"
#include "workspace/DirHandle.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Must keep the order of ParGenElement: Eth_PORT has the value 14 and so takes the fifteenth name.
// A name left out would still compile, leaving a null pointer at the end.
constexpr const char* ElementNames[ParGenElementCount] = {
    "Device_Type", "Eth_IP1",   "Eth_IP2",  "Eth_IP3",    "Eth_IP4",     "Eth_SM1",      "Eth_SM2",
    "Eth_SM3",     "Eth_SM4",   "Eth_GAT1", "Eth_GAT2",   "Eth_GAT3",    "Eth_GAT4",     "Eth_En_Gateway",
    "Eth_PORT",    "Eth_PROTO", "Profi_ID", "Profi_Baud", "Profi_NB_IN", "Profi_NB_OUT",
};

} // namespace

QLatin1String parGenElementName(ParGenElement element) {
    return QLatin1String(ElementNames[int(element)]);
}

std::optional<ParGenElement> parGenElementNamed(QStringView name) {
    for (int i = 0; i < ParGenElementCount; ++i) {
        if (name == QLatin1String(ElementNames[i]))
            return ParGenElement(i);
    }
    return std::nullopt;
}

int StoredParGen::intOr(ParGenElement element, int fallback) const {
    const std::optional<QString>& value = text(element);
    return value ? intTextOr(*value, fallback) : fallback;
}

Result<StoredParGen> StoredParGen::read(const Workspace& ws, const QString& path, IfMissing ifMissing) {
    StoredParGen stored;
    // The parameters are a plain file of their configuration. A link, even one that leads nowhere, is
    // refused as every file of a workspace is: were it missing, an image would be built from nothing.
    const Result<std::optional<QByteArray>> bytes = readWorkspaceFile(ws, path, ReadLimit::XmlFile);
    if (!bytes)
        return bytes.failure();
    // Success without bytes means a missing file, and ifMissing decides whether that is a failure;
    // the record returned here still has exists() false.
    if (!*bytes) {
        if (ifMissing == IfMissing::NoElements)
            return stored;
        return ioFailure(QCoreApplication::translate("BoundedRead", "Cannot read \"%1\": %2")
                             .arg(QDir::toNativeSeparators(path), QStringLiteral("the file does not exist")));
    }
    const Result<XmlReading> xml = XmlReading::fromFileBytes(**bytes, path);
    if (!xml)
        return xml.failure();
    // Set only once the XML has parsed, so exists() tells a file that lacks elements from no file.
    stored.m_exists = true;
    const XmlReading::Node root = xml->root();
    for (int i = 0; i < ParGenElementCount; ++i)
        stored.m_texts[std::size_t(i)] = XmlReading::childText(root, QLatin1String(ElementNames[i]));
    return stored;
}

Result<StoredParGen> StoredParGen::read(const QString& path, IfMissing ifMissing) {
    return read(Workspace(), path, ifMissing);
}

StoredParGen StoredParGen::holding(const std::array<QString, ParGenElementCount>& texts) {
    StoredParGen stored;
    stored.m_exists = true;
    for (std::size_t i = 0; i < texts.size(); ++i)
        stored.m_texts[i] = texts[i];
    return stored;
}
