#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "lang/TextIndex.h"
#include "lang/ULanguage.h"
#include "shell/VersionCheck.h"

int runTexts(CliContext& context, const QStringList& arguments) {
    if (!arguments.isEmpty())
        return context.usageError(QStringLiteral("texts takes no arguments"),
                                  QStringLiteral("usage: fabricator-cli texts"));
    context.writeRaw(LanguageFile::write(context.ws.Lang_Texts, context.ws.Added_Texts));
    return Exit::Done;
}

int runCheckVersion(CliContext& context, const QStringList& arguments) {
    const QString usage = QStringLiteral("usage: fabricator-cli check-version [--server URL]");
    QUrl server = VersionCheck::makerServer();
    if (!arguments.isEmpty()) {
        if (arguments.size() != 2 || arguments.at(0) != QLatin1String("--server"))
            return context.usageError(QStringLiteral("check-version takes only --server URL"), usage);
        // Only a web server may stand in for the maker's: other schemes would read local files.
        const QUrl given(arguments.at(1), QUrl::StrictMode);
        const QString scheme = given.scheme().toLower();
        if (!given.isValid() || given.host().isEmpty() ||
            (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
            return context.usageError(QStringLiteral("not a web server address: %1").arg(arguments.at(1)), usage);
        server = VersionCheck::serverFrom(given);
    }

    if (VersionCheck::Check_Version(context.seams.httpGet, server))
        context.out << context.ws.text(TextIndex::Options::NewVersion) << Qt::endl
                    << VersionCheck::downloadUrl(server).toString() << Qt::endl;
    else
        context.out << context.ws.text(TextIndex::Options::NoUpdate) << Qt::endl;
    return Exit::Done;
}
