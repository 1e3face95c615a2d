/*
 * Loads a language from the shipped language files, builds a GsdSummary by hand and compares the
 * line that gsdReport() makes of it. No GSD file is written, so a failure points at the texts or
 * at the choice between singular and plural.
 */
#include "image/GsdStep.h"
#include "lang/ULanguage.h"
#include "workspace/Workspace.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The GSD step's result line counts modules and bytes in the singular or the plural, in every
// shipped language.

class tst_GsdReport : public QObject {
    Q_OBJECT
private slots:
    void counts_data();
    void counts();
};

void tst_GsdReport::counts_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("byteIn");
    QTest::addColumn<int>("byteOut");
    QTest::addColumn<QString>("report");
    const auto row = [](const char* language, int in, int out, const QString& report) {
        // The name is decoded as UTF-8 because "Español" holds a letter outside ASCII.
        QTest::addRow("%s %d/%d", language, in, out) << QString::fromUtf8(language) << in << out << report;
    };
    row("English", 1, 0, u"GSD written: 1 module, 1 input byte and 0 output bytes"_s);
    // 65 input bytes take two modules and the single output byte a third. Plural modules and input
    // thus stand beside a singular output, which shows that each number picks its own form.
    row("English", 65, 1, u"GSD written: 3 modules, 65 input bytes and 1 output byte"_s);
    // Zero takes the plural.
    row("English", 0, 0, u"GSD written: 0 modules, 0 input bytes and 0 output bytes"_s);
    row("Deutsch", 1, 0, u"GSD geschrieben: 1 Modul, 1 Eingangsbyte und 0 Ausgangsbytes"_s);
    row("Deutsch", 65, 1, u"GSD geschrieben: 3 Module, 65 Eingangsbytes und 1 Ausgangsbyte"_s);
    // Italian "byte" is the same in both forms, so here only "modulo" and "moduli" show the
    // choice.
    row("Italiano", 1, 0, u"GSD scritto: 1 modulo, 1 byte in ingresso e 0 byte in uscita"_s);
    row("Italiano", 65, 1, u"GSD scritto: 3 moduli, 65 byte in ingresso e 1 byte in uscita"_s);
    row("Español", 1, 0, u"GSD escrito: 1 módulo, 1 byte de entrada y 0 bytes de salida"_s);
    row("Español", 65, 1, u"GSD escrito: 3 módulos, 65 bytes de entrada y 1 byte de salida"_s);
}

void tst_GsdReport::counts() {
    QFETCH(QString, language);
    QFETCH(int, byteIn);
    QFETCH(int, byteOut);
    QFETCH(QString, report);
    Workspace ws;
    // The directory and the name must be set before Init_Language(), which reads them from the
    // workspace.
    ws.Language_Dir = QStringLiteral(FABRICATOR_LANGUAGE_DATA);
    ws.Language_Name = language;
    Init_Language(ws);
    // Makes a language that did not load under its own name fail here, not later as a puzzling
    // difference in the text.
    QCOMPARE(ws.Language_Name, language);
    GsdSummary summary;
    summary.modules = gsdModules(byteIn, byteOut);
    summary.byteIn = byteIn;
    summary.byteOut = byteOut;
    QCOMPARE(gsdReport(ws, summary), report);
}

QTEST_GUILESS_MAIN(tst_GsdReport)
#include "tst_GsdReport.moc"
