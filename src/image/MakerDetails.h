#pragma once

#include <QString>

// THE MAKER'S DETAILS TO FILL IN.
// The header box of every GSD file names the vendor and how to reach it. These are placeholders: put
// the maker's company name and contact details here before a release; nothing else needs to change.
// Each item must stay within 71 characters so that the box keeps its width, and must be plain ASCII.
// The GSD test fixtures in tests/image/fixtures hold these values and must be written again after a change.
namespace MakerDetails {

inline const QString CompanyName = QStringLiteral("Korvex");
inline const QString Street = QStringLiteral("1 Example Street");
inline const QString Town = QStringLiteral("00000 Example Town");
inline const QString ProvinceAndCountry = QStringLiteral("Example Province (Country)");
inline const QString Telephone = QStringLiteral("+00 000 000000");
inline const QString Fax = QStringLiteral("+00 000 000001");
inline const QString SupportAddress = QStringLiteral("support@example.com");

} // namespace MakerDetails
