#pragma once

#include <QLatin1String>
#include <QString>

#include "base/Result.h"

#include <array>
#include <optional>

struct Workspace;

// The elements of ParGen.xml, in file order. Their names are spelled here only.
enum class ParGenElement {
    Device_Type,
    Eth_IP1,
    Eth_IP2,
    Eth_IP3,
    Eth_IP4,
    Eth_SM1,
    Eth_SM2,
    Eth_SM3,
    Eth_SM4,
    Eth_GAT1,
    Eth_GAT2,
    Eth_GAT3,
    Eth_GAT4,
    Eth_En_Gateway,
    Eth_PORT,
    Eth_PROTO,
    Profi_ID,
    Profi_Baud,
    Profi_NB_IN,
    Profi_NB_OUT,
};

constexpr int ParGenElementCount = int(ParGenElement::Profi_NB_OUT) + 1;

// The element's name in the file.
QLatin1String parGenElementName(ParGenElement element);
// The element of that name, or nothing.
std::optional<ParGenElement> parGenElementNamed(QStringView name);

// ParGen.xml as it is stored: each element's text exactly as the file holds it, or nothing where the
// element is missing. Every user of the file reads it through this and applies its own value rules.
class StoredParGen {
public:
    // Whether there was a file at all.
    bool exists() const { return m_exists; }
    // The element's text, or nothing when it is missing.
    const std::optional<QString>& text(ParGenElement element) const { return m_texts.at(std::size_t(element)); }
    // The element's value by the integer-text rule, or the fallback when it is missing or not a number.
    int intOr(ParGenElement element, int fallback) const;

    enum class IfMissing { NoElements, Error };

    // Reads the file (bounded, XML reading convention): a file of ws's configurations beneath the
    // handle of its PROJECTS, so that a configuration's directory or the file swapped for a link is
    // refused, never read (workspace/DirHandle.h). A missing file gives a record without any element,
    // or is a failure when asked. A symbolic link (dangling or not), and a file that cannot be read or
    // parsed, is a failure that names it and says why.
    static Result<StoredParGen> read(const Workspace& ws, const QString& path,
                                     IfMissing ifMissing = IfMissing::NoElements);
    // The same for a file of no workspace.
    static Result<StoredParGen> read(const QString& path, IfMissing ifMissing = IfMissing::NoElements);
    // A file that holds every element, each with its text (in element order), as a saved record is.
    static StoredParGen holding(const std::array<QString, ParGenElementCount>& texts);

private:
    bool m_exists = false;
    std::array<std::optional<QString>, ParGenElementCount> m_texts;
};
