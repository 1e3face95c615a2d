#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "lang/TextIndex.h"
#include "lang/ULanguage.h"
#include "shell/VersionCheck.h"

int runTexts(CliContext& context, const CliArguments&) {
    context.writeRaw(LanguageFile::write(context.ws.Lang_Texts, context.ws.Added_Texts));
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
            return context.usageError(QStringLiteral("not a web server address: %1").arg(address));
        server = VersionCheck::serverFrom(given);
    }

    const VersionCheck::Answer answer = VersionCheck::checkVersion(context.seams.httpGet, server);
    // No usable answer is no answer that nothing newer exists: its own line, on standard error.
    if (!VersionCheck::answered(answer))
        return context.fail(ioFailure(VersionCheck::failureLine(context.ws, answer, server)));
    if (answer.outcome == VersionCheck::Outcome::Newer)
        context.out << context.ws.text(TextIndex::Options::NewVersion) << Qt::endl
                    << VersionCheck::downloadUrl(server).toString() << Qt::endl;
    else
        context.out << context.ws.text(TextIndex::Options::NoUpdate) << Qt::endl;
    return Exit::Done;
}
