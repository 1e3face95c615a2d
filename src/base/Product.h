#pragma once

#include <QString>

// Constants of this gateway model and of the configurator itself.
namespace Product {

inline const QString MainCaption = QStringLiteral("Korvex - Configurator RI41830 - PROFIBUS Slave / Ethernet ");
inline const QString SoftwareCode = QStringLiteral("RI41830");
inline const QString Description = QStringLiteral("VEREZIVU Zivuv / Ezorizod - Evivuvizi");
// The gateway's model and order number, as its GSD file names it.
inline const QString ModelName = QStringLiteral("RO41830");
inline const QString Version = QStringLiteral("2.002");
// The release's date (YYYY-MM-DD), the top entry's of data/debian/changelog.
inline const QString ReleaseDate = QStringLiteral(FABRICATOR_RELEASE_DATE);
inline const QString ManualCode = QStringLiteral("MN41830");

// The maker's web server is a build setting; every address on it is built here.
inline const QString MakerHost = QStringLiteral(FABRICATOR_MAKER_HOST);
inline QString homePageUrl() {
    return QStringLiteral("http://%1/HOME/default.asp?frompg=RI41830").arg(MakerHost);
}

} // namespace Product
