#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "lang/ULanguage.h"

int runTexts(CliContext& context, const QStringList& arguments) {
    if (!arguments.isEmpty())
        return context.usageError(QStringLiteral("texts takes no arguments"),
                                  QStringLiteral("usage: fabricator-cli texts"));
    context.writeRaw(LanguageFile::write(context.ws.Lang_Texts));
    return Exit::Done;
}
