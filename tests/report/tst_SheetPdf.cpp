#include "PdfText.h"
#include "SaveFailure.h"
#include "TestFiles.h"
#include "report/CommissioningSheet.h"
#include "report/SheetPdf.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The sheet as a PDF document: what pdftotext reads from it, and how it is written.

namespace {

CommissioningSheet sampleSheet(int moduleCount) {
    CommissioningSheet sheet;
    sheet.title = QStringLiteral("Commissioning Sheet");
    sheet.configuration = QStringLiteral("Line <3> & Co");
    sheet.sections = {
        {QString(),
         {{QStringLiteral("Configuration"), QStringLiteral("Line <3> & Co")},
          {QStringLiteral("Firmware file"), QStringLiteral("sim41830K.sim")}}},
        {QStringLiteral("Ethernet"),
         {{QStringLiteral("IP ADDRESS"), QStringLiteral("192.168.0.0"),
           QStringLiteral("IP address is the subnet's network address")},
          {QStringLiteral("Protocol"), QStringLiteral("UDP")}}},
    };
    sheet.warningsNote = QStringLiteral("Values marked with \u26A0 draw a plausibility warning: check them before "
                                        "signing.");
    sheet.imageHeading = QStringLiteral("Configuration image");
    sheet.imageRows = {{QStringLiteral("Checksum"), QStringLiteral("1234567 (0x0012D687)")}};
    sheet.modulesHeading = QStringLiteral("PROFIBUS modules");
    sheet.modulesNote = QStringLiteral("Insert these modules in this order in the master.");
    sheet.moduleColumns = {QStringLiteral("Slot"), QStringLiteral("Module"), QStringLiteral("Configuration bytes")};
    for (int slot = 1; slot <= moduleCount; ++slot) {
        sheet.modules.append(
            {slot, QStringLiteral("DI  (PORT%1)").arg(slot), QStringLiteral("0x42,0x3F,0x00,0x0%1").arg(slot)});
    }
    sheet.signatureRoles = {QStringLiteral("Commissioned by"), QStringLiteral("Accepted by")};
    sheet.signatureFields = {QStringLiteral("Signature")};
    return sheet;
}

int pageCount(const QString& pdf) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    if (!info.waitForFinished(30000))
        return -1;
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

} // namespace

class TestSheetPdf : public QObject {
    Q_OBJECT
private slots:
    void init();
    void textOfTheSheet();
    void modulesInSlotOrder();
    void fitsOnePage_data();
    void fitsOnePage();
    void pdfAddedToTheName();
    void linkRefusedUnlessChosen();
    void failedWriteKeepsEarlierFile();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    PdfSheetRenderer m_renderer;
};

void TestSheetPdf::init() {
    if (!PdfText::available())
        QSKIP("pdftotext (poppler-utils) is not installed");
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestSheetPdf::textOfTheSheet() {
    const Result<QString> path =
        saveCommissioningSheet(sampleSheet(1), m_dir->filePath(QStringLiteral("a.pdf")), AtLink::Refuse, m_renderer);
    QVERIFY2(path, qPrintable(path.error()));
    QVERIFY(TestFiles::read(*path).startsWith("%PDF-"));
    const QString text = PdfText::simplified(PdfText::of(*path).value_or(QString()));
    for (const char* expected :
         {"Commissioning Sheet", "Configuration Line <3> & Co", "Firmware file sim41830K.sim", "Ethernet",
          "IP ADDRESS 192.168.0.0\n\u26A0 IP address is the subnet's network address\nProtocol UDP",
          "Configuration image", "Checksum 1234567 (0x0012D687)", "PROFIBUS modules",
          "Insert these modules in this order in the master.",
          "Values marked with \u26A0 draw a plausibility warning: check them before signing.\n", "Commissioned by",
          "Accepted by"}) {
        QVERIFY2(text.contains(QString::fromUtf8(expected)),
                 qPrintable(QStringLiteral("%1 in:\n%2").arg(QString::fromUtf8(expected), text)));
    }
}

void TestSheetPdf::modulesInSlotOrder() {
    const Result<QString> path =
        saveCommissioningSheet(sampleSheet(3), m_dir->filePath(QStringLiteral("m.pdf")), AtLink::Refuse, m_renderer);
    QVERIFY(path);
    const QString text = PdfText::simplified(PdfText::of(*path).value_or(QString()));
    qsizetype at = text.indexOf(QStringLiteral("Slot Module Configuration bytes"));
    QVERIFY2(at >= 0, qPrintable(text));
    for (int slot = 1; slot <= 3; ++slot) {
        const QString row = QStringLiteral("%1 DI (PORT%1) 0x42,0x3F,0x00,0x0%1").arg(slot);
        const qsizetype found = text.indexOf(row, at);
        QVERIFY2(found > at, qPrintable(row + QStringLiteral(" in:\n") + text));
        at = found;
    }
}

void TestSheetPdf::fitsOnePage_data() {
    QTest::addColumn<int>("modules");
    QTest::addColumn<int>("warnings");
    // Without data bytes there are no modules, and up to four rows with a warning (the address, the
    // gateway and both byte counts); with modules, two (the address and the gateway).
    QTest::addRow("no module") << 0 << 4;
    QTest::addRow("the most modules") << 8 << 2;
}

void TestSheetPdf::fitsOnePage() {
    QFETCH(int, modules);
    QFETCH(int, warnings);
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("pdfinfo (poppler-utils) is not installed");
    CommissioningSheet sheet = sampleSheet(modules);
    // A whole configuration's rows, as many as the sheet ever has, and its warnings (the sample has one).
    for (int i = 0; i < 12; ++i)
        sheet.sections.last().rows.append(
            {QStringLiteral("Row %1").arg(i), QStringLiteral("value"),
             i < warnings - 1 ? QStringLiteral("Gateway outside the IP address's subnet") : QString()});
    const Result<QString> path =
        saveCommissioningSheet(sheet, m_dir->filePath(QStringLiteral("p.pdf")), AtLink::Refuse, m_renderer);
    QVERIFY(path);
    QCOMPARE(pageCount(*path), 1);
}

void TestSheetPdf::pdfAddedToTheName() {
    const Result<QString> path =
        saveCommissioningSheet(sampleSheet(1), m_dir->filePath(QStringLiteral("Plant")), AtLink::Refuse, m_renderer);
    QVERIFY(path);
    QCOMPARE(*path, m_dir->filePath(QStringLiteral("Plant.pdf")));
    QVERIFY(QFileInfo(*path).isFile());
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("Plant"))));
}

void TestSheetPdf::linkRefusedUnlessChosen() {
    const QString target = m_dir->filePath(QStringLiteral("target.pdf"));
    const QString link = m_dir->filePath(QStringLiteral("link.pdf"));
    QVERIFY(TestFiles::write(target, "earlier"));
    QVERIFY(QFile::link(target, link));

    const Result<QString> refused = saveCommissioningSheet(sampleSheet(1), link, AtLink::Refuse, m_renderer);
    QVERIFY(!refused);
    QCOMPARE(refused.failure().kind, Failure::Kind::Io);
    QCOMPARE(TestFiles::read(target), QByteArray("earlier"));

    const Result<QString> chosen = saveCommissioningSheet(sampleSheet(1), link, AtLink::ReplaceTarget, m_renderer);
    QVERIFY2(chosen, qPrintable(chosen.error()));
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(TestFiles::read(target).startsWith("%PDF-"));
}

void TestSheetPdf::failedWriteKeepsEarlierFile() {
    const QString path = m_dir->filePath(QStringLiteral("kept.pdf"));
    QVERIFY(TestFiles::write(path, "earlier"));
    Result<QString> saved = QString();
    {
        FAIL_SAVES_IN(failure, m_dir->path());
        saved = saveCommissioningSheet(sampleSheet(1), path, AtLink::Refuse, m_renderer);
    }
    QVERIFY(!saved);
    QCOMPARE(saved.failure().kind, Failure::Kind::Io);
    QCOMPARE(TestFiles::read(path), QByteArray("earlier"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.pdf")});
}

QTEST_MAIN(TestSheetPdf)
#include "tst_SheetPdf.moc"
