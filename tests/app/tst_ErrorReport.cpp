#include "FakePrompts.h"
#include "app/FabricatorApplication.h"
#include "common/AppError.h"

#include <QTest>
#include <QTimer>

namespace {

// Throws from inside an event handler, as a slot does when an operation fails.
class Thrower : public QObject {
public:
    QString text;
    bool standard = false;

protected:
    void customEvent(QEvent*) override {
        if (standard)
            throw std::runtime_error(text.toStdString());
        throw AppError(text);
    }
};

} // namespace

class TestErrorReport : public QObject {
    Q_OBJECT
public:
    explicit TestErrorReport(FabricatorApplication& app)
        : m_app(app) {}

private slots:
    void init();
    void uncaughtErrorIsShownOnce();
    void applicationGoesOn();
    void reportsStandardExceptions();

private:
    FabricatorApplication& m_app;
    FakePrompts m_prompts;
};

void TestErrorReport::init() {
    m_prompts = FakePrompts();
    m_app.setErrorPrompts(&m_prompts);
}

void TestErrorReport::uncaughtErrorIsShownOnce() {
    Thrower thrower;
    thrower.text = QStringLiteral("Cannot write \"bank.bin\": No space left on device");
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&thrower, &event);
    QCOMPARE(m_prompts.errors, QStringList{thrower.text});
}

void TestErrorReport::applicationGoesOn() {
    Thrower thrower;
    thrower.text = QStringLiteral("first");
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    bool later = false;
    QTimer::singleShot(0, [&] { later = true; });
    QTRY_VERIFY(later);
    QCOMPARE(m_prompts.errors, QStringList{QStringLiteral("first")});
}

void TestErrorReport::reportsStandardExceptions() {
    Thrower thrower;
    thrower.standard = true;
    thrower.text = QStringLiteral("bad things");
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&thrower, &event);
    QCOMPARE(m_prompts.errors, QStringList{QStringLiteral("bad things")});
}

int main(int argc, char* argv[]) {
    FabricatorApplication app(argc, argv);
    TestErrorReport test(app);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ErrorReport.moc"
