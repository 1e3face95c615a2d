/*
 * Checks how settings are read from and written to a small XML file, with real files in a
 * temporary directory. Each test works on a Workspace whose application directory is that
 * temporary one, so settingsFile() leads into it. Reading tests put a document there, call
 * Load_Setting and compare a one-line summary of the fields; writing tests compare the bytes
 * produced, or read them back into a second Workspace. DefaultDocument ties the two directions
 * together: it must read as the defaults and be what a fresh Workspace writes.
 */
#include "TestFiles.h"
#include "workspace/Settings.h"
#include "workspace/Workspace.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Compared byte for byte with a saved file, so element order, letter case and the absence of a
// declaration and of line breaks all count.
const QByteArray DefaultDocument = "<Conf_Settings><lastproj><projectname/></lastproj>"
                                   "<lastipadd><ipaddress>192.168.2.205</ipaddress></lastipadd>"
                                   "<lastlang><language>English</language></lastlang>"
                                   "<lastinternet><enable_internet>0</enable_internet><enable_update>0</enable_update>"
                                   "<enable_jump_field_tables>0</enable_jump_field_tables>"
                                   "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet></Conf_Settings>";

// The values Load_Setting sets, as one comparable line.
QString summary(const Workspace& ws) {
    // The three texts go in with one arg() call, so a marker such as "%2" inside a project name is
    // not replaced by the next text. Each later arg() fills the lowest marker left, %4 to %7. The
    // digits are thus internet, update, jump field tables and auto size: 0100 means that just
    // Enable_Update is set.
    return QStringLiteral("%1|%2|%3|%4%5%6%7")
        .arg(ws.Project_Name, ws.Last_IP_Address, ws.Language_Name)
        .arg(int(ws.Enable_Internet))
        .arg(int(ws.Enable_Update))
        .arg(int(ws.Enable_Jump_Field_Tables))
        .arg(int(ws.Double_Click_Auto_Size));
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void read_data();
    void read();
    void missingFileGivesDefaults();
    void writesExactDocument();
    void writesEveryValue();
    void roundTripKeepsTextsVerbatim();
    void saveReplacesHandEditedContent();
    void failedSaveIsReported();
    void saveNeverWritesThroughALink();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    Workspace m_ws;
};

// Qt Test runs this before each test function and each data row, so no row sees another's file.
// Replacing m_dir deletes the previous directory. setAppDir has to follow the reset, which would
// otherwise discard the path.
void TestSettings::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_ws = Workspace();
    m_ws.setAppDir(m_dir->path());
}

void TestSettings::read_data() {
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("expected");

    const QByteArray full("<Conf_Settings><lastproj><projectname>Plant A</projectname></lastproj>"
                          "<lastipadd><ipaddress>10.0.0.7</ipaddress></lastipadd>"
                          "<lastlang><language>Deutsch</language></lastlang>"
                          "<lastinternet><enable_internet>1</enable_internet><enable_update>1</enable_update>"
                          "<enable_jump_field_tables>1</enable_jump_field_tables>"
                          "<Double_Click_Auto_Size>1</Double_Click_Auto_Size></lastinternet></Conf_Settings>");
    const QString defaults = QStringLiteral("|192.168.2.205|English|0000");
    const auto flagUpdate = [](const char* text) {
        return "<a><lastinternet><enable_update>" + QByteArray(text) + "</enable_update></lastinternet></a>";
    };

    QTest::addRow("every value") << full << "Plant A|10.0.0.7|Deutsch|1111";
    QTest::addRow("defaults document") << DefaultDocument << defaults;
    // replace() changes the opening and the closing tag alike, so the document stays well-formed
    // and differs in its root name alone.
    QTest::addRow("root of another name")
        << QByteArray(full).replace("Conf_Settings", "Other") << "Plant A|10.0.0.7|Deutsch|1111";
    // Cuts "gs>" off the closing root tag. The values all stand complete before the break, yet
    // defaults are expected: a broken document must not be applied in part.
    QTest::addRow("not well-formed") << full.left(full.size() - 3) << defaults;
    QTest::addRow("empty file") << QByteArray() << defaults;
    // The same complete document counts as defaults once something precedes the root element, here
    // a declaration and in the next row a comment.
    QTest::addRow("declaration first") << "<?xml version=\"1.0\"?>" + full << defaults;
    QTest::addRow("comment first") << "<!-- saved -->" + full << defaults;
    // A flag is on for the exact text "1". This row and the next three pin that a word, a leading
    // blank, a leading zero and an empty element leave it off.
    QTest::addRow("flag word true") << flagUpdate("true") << defaults;
    QTest::addRow("flag blank then 1") << flagUpdate(" 1") << defaults;
    QTest::addRow("flag 01") << flagUpdate("01") << defaults;
    QTest::addRow("flag empty") << flagUpdate("") << defaults;
    QTest::addRow("flag 1") << flagUpdate("1") << "|192.168.2.205|English|0100";
    QTest::addRow("no lastinternet group") << QByteArray("<a><lastproj><projectname>P</projectname></lastproj>"
                                                         "<lastipadd><ipaddress>1.2.3.4</ipaddress></lastipadd>"
                                                         "<lastlang><language>Italiano</language></lastlang></a>")
                                           << "P|1.2.3.4|Italiano|0000";
    // An empty group leaves its default, and in the next row a value directly under the root is
    // not picked up: both the group and the element in it have to match.
    QTest::addRow("ipaddress missing in its group") << QByteArray("<a><lastipadd/></a>") << defaults;
    QTest::addRow("value outside its group") << QByteArray("<a><ipaddress>1.2.3.4</ipaddress></a>") << defaults;
    QTest::addRow("element names are case-sensitive")
        << QByteArray("<a><lastinternet><double_click_auto_size>1</double_click_auto_size></lastinternet></a>")
        << defaults;
    QTest::addRow("first of two groups counts") << QByteArray("<a><lastlang><language>Deutsch</language></lastlang>"
                                                              "<lastlang><language>X</language></lastlang></a>")
                                                << "|192.168.2.205|Deutsch|0000";
    QTest::addRow("texts are verbatim") << QByteArray(
                                               "<a><lastproj><projectname>x spaced y</projectname></lastproj></a>")
                                        << "x spaced y|192.168.2.205|English|0000";
}

void TestSettings::read() {
    QFETCH(QByteArray, document);
    QFETCH(QString, expected);
    QVERIFY(TestFiles::write(m_ws.settingsFile(), document));

    // Stale values show whether loading resets what the document does not mention. In the row
    // "flag 1", for example, the name must become empty and the first digit 0.
    m_ws.Project_Name = QStringLiteral("stale");
    m_ws.Enable_Internet = true;
    (void)Load_Setting(m_ws);
    QCOMPARE(summary(m_ws), expected);
}

// No file is written here, and init() has just made an empty directory. Project_Dir is not part of
// summary(), so it gets its own check.
void TestSettings::missingFileGivesDefaults() {
    m_ws.Project_Name = QStringLiteral("stale");
    m_ws.Project_Dir = QStringLiteral("/stale");
    m_ws.Last_IP_Address = QStringLiteral("1.1.1.1");
    m_ws.Double_Click_Auto_Size = true;
    (void)Load_Setting(m_ws);
    QCOMPARE(summary(m_ws), QStringLiteral("|192.168.2.205|English|0000"));
    QVERIFY(m_ws.Project_Dir.isEmpty());
}

// Saving a fresh Workspace also shows that its initial values equal the defaults used in reading.
// The file must start with the root element, since a document with a declaration in front would
// read back as defaults.
void TestSettings::writesExactDocument() {
    QVERIFY(Save_Setting(m_ws).ok());
    QCOMPARE(TestFiles::read(m_ws.settingsFile()), DefaultDocument);
}

void TestSettings::writesEveryValue() {
    m_ws.Project_Name = QStringLiteral("Line 3");
    m_ws.Last_IP_Address = QStringLiteral("10.1.2.3");
    m_ws.Language_Name = QStringLiteral("Italiano");
    // The first and last flags are set and the middle two left off, giving 1001, so exchanging an
    // outer flag with an inner one would show. The round trip below sets the middle two.
    m_ws.Enable_Internet = true;
    m_ws.Double_Click_Auto_Size = true;
    QCOMPARE(settingsDocument(m_ws),
             QByteArray("<Conf_Settings><lastproj><projectname>Line 3</projectname></lastproj>"
                        "<lastipadd><ipaddress>10.1.2.3</ipaddress></lastipadd>"
                        "<lastlang><language>Italiano</language></lastlang>"
                        "<lastinternet><enable_internet>1</enable_internet><enable_update>0</enable_update>"
                        "<enable_jump_field_tables>0</enable_jump_field_tables>"
                        "<Double_Click_Auto_Size>1</Double_Click_Auto_Size></lastinternet></Conf_Settings>"));
}

void TestSettings::roundTripKeepsTextsVerbatim() {
    // Markup characters need escaping and the ß needs a matching encoding on both sides. The
    // address below is no address on purpose: the text must come back unchecked.
    m_ws.Project_Name = QStringLiteral("A&B <test> \"q\" Straße");
    m_ws.Last_IP_Address = QStringLiteral("not an address");
    m_ws.Language_Name = QStringLiteral("Español");
    m_ws.Enable_Update = true;
    m_ws.Enable_Jump_Field_Tables = true;
    QVERIFY(Save_Setting(m_ws).ok());

    // A second Workspace starts from its own defaults, so the values compared can come from the
    // file alone.
    Workspace reread;
    reread.setAppDir(m_ws.App_Dir);
    (void)Load_Setting(reread);
    QCOMPARE(summary(reread), summary(m_ws));
}

void TestSettings::saveReplacesHandEditedContent() {
    // mid(15) drops the 15 characters of "<Conf_Settings>", so the extra element lands inside the
    // root, ahead of the usual groups. Saving must write the document anew rather than merge into
    // the old one.
    QVERIFY(TestFiles::write(m_ws.settingsFile(), "<Conf_Settings><extra>kept?</extra>" + DefaultDocument.mid(15)));
    (void)Load_Setting(m_ws);
    QVERIFY(Save_Setting(m_ws).ok());
    QCOMPARE(TestFiles::read(m_ws.settingsFile()), DefaultDocument);
}

void TestSettings::failedSaveIsReported() {
    // The directory does not exist, and saving must report that with the file's name in the
    // message.
    m_ws.setAppDir(m_dir->path() + QStringLiteral("/missing"));
    QVERIFY(Save_Setting(m_ws).error().contains(QLatin1String("Fabricator.xml")));

    // A directory where the file should be makes the save fail, even for root.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("blocked/Fabricator.xml/inside")));
    m_ws.setAppDir(m_dir->path() + QStringLiteral("/blocked"));
    QVERIFY(Save_Setting(m_ws).error().contains(QLatin1String("Fabricator.xml")));
    // The failed save must also leave the obstructing directory and its content in place.
    QVERIFY(QFileInfo(m_ws.settingsFile() + QStringLiteral("/inside")).isDir());
}

// A settings file that is a link (perhaps left dangling) stays one, and its target stays as it was.
void TestSettings::saveNeverWritesThroughALink() {
#ifdef Q_OS_WIN
    QSKIP("QFile::link makes a shortcut (.lnk) on Windows, which no file operation follows");
#endif
    QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("kept.xml"));
    QVERIFY(TestFiles::write(target, "<kept/>"));
    for (const QString& to : {target, outside.filePath(QStringLiteral("new.xml"))}) {
        // Clears the link of the previous pass, since QFile::link does not replace an existing
        // name. In the first pass there is nothing to remove, so the result is ignored.
        QFile::remove(m_ws.settingsFile());
        QVERIFY(QFile::link(to, m_ws.settingsFile()));
        QCOMPARE(Save_Setting(m_ws).error(),
                 QStringLiteral("Cannot write \"%1\": it is a symbolic link").arg(m_ws.settingsFile()));
        QCOMPARE(QFileInfo(m_ws.settingsFile()).symLinkTarget(), to);
    }
    // Checked after both passes: the existing target keeps its bytes, and the dangling link's
    // target has not been created.
    QCOMPARE(TestFiles::read(target), QByteArray("<kept/>"));
    QVERIFY(!QFileInfo::exists(outside.filePath(QStringLiteral("new.xml"))));
}

QTEST_APPLESS_MAIN(TestSettings)
#include "tst_Settings.moc"
