#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "lang/DefaultTexts.h"
#include "lang/TextIndex.h"
#include "lang/ULanguage.h"
#include "shell/VersionCheck.h"

#include <QJsonObject>

int runTexts(CliContext& context, const CliArguments&) {
    // The language's code as its file names it; the built-in texts are English.
    const Workspace& ws = context.ws;
    const QString locale = !ws.Language_Locale.isEmpty() || ws.Language_Name != QLatin1String("English")
                               ? ws.Language_Locale
                               : QString::fromUtf16(DefaultTextsLocale);
    context.writeRaw(LanguageFile::write(ws.Lang_Texts, ws.Added_Texts, locale));
    return Exit::Done;
}

int runCheckVersion(CliContext& context, const CliArguments& arguments) {
    QUrl server = VersionCheck::makerServer();
    if (arguments.has("--server")) {
        // Only a web server may stand in for the maker's: other schemes would read local files.
        const QString address = arguments.value("--server");
        const QUrl given(address, QUrl::StrictMode);
        const QString scheme = given.scheme().toLower();
        if (!given.isValid() || given.host().isEmpty() ||
            (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
            return context.usageError(CliProblem{TextIndex::NotAWebServer, {{address}}});
        server = VersionCheck::serverFrom(given);
    }

    const VersionCheck::Answer answer = VersionCheck::checkVersion(context.seams.httpGet, server);
    // No usable answer is no answer that nothing newer exists: its own line, on standard error.
    if (!VersionCheck::answered(answer))
        return context.fail(ioFailure(VersionCheck::failureLine(context.ws, answer, server)));
    const bool newer = answer.outcome == VersionCheck::Outcome::Newer;
    const QString text = context.ws.text(newer ? TextIndex::Options::NewVersion : TextIndex::Options::NoUpdate);
    const QString download = VersionCheck::downloadUrl(server).toString();
    if (arguments.has("--json")) {
        QJsonObject document{{QStringLiteral("newer"), newer}, {QStringLiteral("text"), text}};
        if (newer)
            document.insert(QStringLiteral("download"), download);
        context.printJson(document);
    } else if (newer) {
        context.out << text << Qt::endl << download << Qt::endl;
    } else {
        context.out << text << Qt::endl;
    }
    return Exit::Done;
}
