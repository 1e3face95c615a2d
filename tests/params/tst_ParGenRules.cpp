/*
 * Checks which rule firstFailingRule() reports for a record, identified by the number of its
 * message text. A row starts from the default record, applies its assignments through
 * setParGenElement() and compares the number found, with -1 for a record that passes. Rows sit on
 * both sides of the limits, and some break two rules at once to fix the order of checking.
 */
#include "lang/ULanguage.h"
#include "params/GeneralParameters.h"
#include "params/ParGenRules.h"
#include "workspace/Workspace.h"

#include <QTest>

namespace {

// The built-in texts, in which a refused assignment would be told.
const Workspace& englishTexts() {
    // Loaded once, on the first call, and shared by the later ones. The lambda lets the finished
    // object be const.
    static const Workspace ws = [] {
        Workspace texts;
        Load_Default_Texts(texts);
        return texts;
    }();
    return ws;
}

} // namespace

class TestParGenRules : public QObject {
    Q_OBJECT
private slots:
    void firstFailingRule_data();
    void firstFailingRule();
};

void TestParGenRules::firstFailingRule_data() {
    QTest::addColumn<QStringList>("assignments"); // Element=value applied to the defaults
    QTest::addColumn<int>("text");                // -1 when every rule passes

    // Turns plain literals into the QStringList that the data column expects.
    auto row = [](const char* name, std::initializer_list<const char*> assignments, int text) {
        QStringList list;
        for (const char* assignment : assignments)
            list.append(QString::fromUtf8(assignment));
        QTest::newRow(name) << list << text;
    };
    row("defaults pass", {}, -1);
    row("IP1 256", {"Eth_IP1=256"}, 157);
    row("IP1 255", {"Eth_IP1=255"}, -1);
    row("IP1 0", {"Eth_IP1=0"}, -1);
    row("IP1 -1", {"Eth_IP1=-1"}, 157);
    row("IP2 empty", {"Eth_IP2="}, 158);
    row("IP3 letter", {"Eth_IP3=1a"}, 159);
    row("IP4 300", {"Eth_IP4=300"}, 160);
    row("IP hex $FF", {"Eth_IP1=$FF"}, -1);
    // $FF is 255 and passes; $100 is 256, one above the limit.
    row("IP hex $100", {"Eth_IP1=$100"}, 157);
    row("IP hex 0xFF", {"Eth_IP2=0xFF"}, -1);
    row("IP leading blank", {"Eth_IP1= 12"}, -1);
    row("IP trailing blank", {"Eth_IP1=12 "}, 157);
    row("IP plus sign", {"Eth_IP4=+7"}, -1);
    row("SM1 256", {"Eth_SM1=256"}, 161);
    row("SM2 256", {"Eth_SM2=256"}, 162);
    row("SM3 empty", {"Eth_SM3="}, 163);
    row("SM4 256", {"Eth_SM4=256"}, 164);
    // Octets are checked one by one: a mask with a gap (255, 0, 255) and an all-zero address both
    // pass.
    row("mask and address not combined",
        {"Eth_SM1=255", "Eth_SM2=0", "Eth_SM3=255", "Eth_IP1=0", "Eth_IP2=0", "Eth_IP3=0", "Eth_IP4=0"}, -1);
    row("gateway off: octets not checked", {"Eth_GAT1=abc", "Eth_GAT2=", "Eth_GAT3=999", "Eth_GAT4=-1"}, -1);
    row("gateway on: GAT1", {"Eth_En_Gateway=1", "Eth_GAT1=abc"}, 165);
    row("gateway on: GAT2", {"Eth_En_Gateway=1", "Eth_GAT2=256"}, 166);
    row("gateway on: GAT3", {"Eth_En_Gateway=1", "Eth_GAT3="}, 167);
    row("gateway on: GAT4", {"Eth_En_Gateway=1", "Eth_GAT4=abc"}, 168);
    row("gateway on: valid", {"Eth_En_Gateway=1", "Eth_GAT1=0", "Eth_GAT4=255"}, -1);
    // The bad GAT1 would give 165 with the gateway on. With it off, checking moves on and reports
    // the port.
    row("gateway off: straight to port", {"Eth_GAT1=abc", "Eth_PORT=10000"}, 169);
    // 10000 is refused although its neighbours 9999 and 10001 pass; otherwise 0 to 65535 is the
    // range. The hex row shows that the value counts, not the spelling.
    row("port 10000", {"Eth_PORT=10000"}, 169);
    row("port 65536", {"Eth_PORT=65536"}, 169);
    row("port -1", {"Eth_PORT=-1"}, 169);
    row("port $2710 is 10000", {"Eth_PORT=$2710"}, 169);
    row("port 0", {"Eth_PORT=0"}, -1);
    row("port 9999", {"Eth_PORT=9999"}, -1);
    row("port 10001", {"Eth_PORT=10001"}, -1);
    row("port 65535", {"Eth_PORT=65535"}, -1);
    row("station 0", {"Profi_ID=0"}, 123);
    row("station 126", {"Profi_ID=126"}, 123);
    row("station 1", {"Profi_ID=1"}, -1);
    row("station 125", {"Profi_ID=125"}, -1);
    row("bytes in 245", {"Profi_NB_IN=245"}, 124);
    row("bytes out 245", {"Profi_NB_OUT=245"}, 125);
    row("bytes 0 and 244", {"Profi_NB_IN=0", "Profi_NB_OUT=244"}, -1);
    // Does not fit a 32-bit integer and must fail like any other bad number.
    row("too large for a number", {"Profi_NB_IN=99999999999"}, 124);
    row("first failure wins", {"Eth_IP1=256", "Profi_ID=0"}, 157);
    row("order: mask before gateway", {"Eth_En_Gateway=1", "Eth_GAT1=x", "Eth_SM4=x"}, 164);
    row("order: bytes in before out", {"Profi_NB_OUT=x", "Profi_NB_IN=x"}, 124);
    row("hardware and protocol not checked", {"Device_Type=1", "Eth_PROTO=1"}, -1);
}

void TestParGenRules::firstFailingRule() {
    QFETCH(QStringList, assignments);
    QFETCH(int, text);

    General_Parameters p;
    for (const QString& assignment : assignments) {
        const qsizetype equals = assignment.indexOf(QLatin1Char('='));
        // A refused assignment would leave the default in place and the row would test the wrong
        // record, so it fails here.
        QVERIFY(setParGenElement(englishTexts(), p, assignment.left(equals), assignment.mid(equals + 1)).isEmpty());
    }
    // The leading :: is needed because this test method has the same name and would hide the
    // function under test.
    QCOMPARE(::firstFailingRule(p).value_or(-1), text);
}

QTEST_APPLESS_MAIN(TestParGenRules)
#include "tst_ParGenRules.moc"
