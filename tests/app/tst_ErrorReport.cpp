// The general error report: a window's handler that fails, or throws, ends in one error box and the
// application goes on; nothing travels through Qt's event delivery.
#include "FakePrompts.h"
#include "widgets/Handlers.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace {

// A window with handlers of every kind.
class Window : public QWidget {
public:
    // The tests expect this text word for word, in the error box as well as in the log.
    Result<void> failing() { return ioFailure(QStringLiteral("Cannot write \"bank.bin\": No space left on device")); }
    Result<void> succeeding() {
        ++calls;
        return succeeded();
    }
    void throwing() { throw std::runtime_error("bad things"); }
    void withArgument(int value) { received = value; }

    int calls = 0;
    // Starts at a value that no bool converts to, so a handler that never ran can be told from one
    // that received 0 or 1.
    int received = -1;
};

} // namespace

class TestErrorReport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void failureIsShownOnce();
    void exceptionIsShownAndTheApplicationGoesOn();
    void successShowsNothing();
    void signalArgumentsReachTheHandler();
    void withoutPromptsTheTextIsLogged();

private:
    FakePrompts m_prompts;
    Window m_window;
    QPushButton m_button;
};

void TestErrorReport::init() {
    // The prompts and the button are members that serve all the tests. Without this reset, errors
    // would pile up from test to test, and a handler connected by an earlier test would run again
    // on the next click.
    m_prompts = FakePrompts();
    m_button.disconnect();
}

void TestErrorReport::failureIsShownOnce() {
    Handlers::connect(&m_button, &QPushButton::clicked, &m_window, &m_prompts, &Window::failing);
    m_button.click();
    QCOMPARE(m_prompts.errors, QStringList{QStringLiteral("Cannot write \"bank.bin\": No space left on device")});
}

void TestErrorReport::exceptionIsShownAndTheApplicationGoesOn() {
    Handlers::connect(&m_button, &QPushButton::clicked, &m_window, &m_prompts, &Window::throwing);
    // The click is made by the event loop, so the exception starts below Qt's event delivery. The
    // second timer is queued after it and shows that the loop still runs.
    QTimer::singleShot(0, &m_button, &QPushButton::click);
    bool later = false;
    QTimer::singleShot(0, this, [&later] { later = true; });
    QTRY_VERIFY(later);
    QCOMPARE(m_prompts.errors, QStringList{QStringLiteral("bad things")});
}

void TestErrorReport::successShowsNothing() {
    // Passes a lambda where the other tests pass a member function pointer; both kinds of handler
    // are accepted.
    Handlers::connect(&m_button, &QPushButton::clicked, &m_window, &m_prompts,
                      [this] { return m_window.succeeding(); });
    m_button.click();
    m_button.click();
    QCOMPARE(m_window.calls, 2);
    QVERIFY(m_prompts.errors.isEmpty());
}

void TestErrorReport::signalArgumentsReachTheHandler() {
    Handlers::connect(&m_button, &QPushButton::toggled, &m_window, &m_prompts, &Window::withArgument);
    // Has to come before setChecked, which a button that is not checkable ignores. The signal
    // carries a bool and the handler takes an int, so true arrives as 1.
    m_button.setCheckable(true);
    m_button.setChecked(true);
    QCOMPARE(m_window.received, 1);
}

void TestErrorReport::withoutPromptsTheTextIsLogged() {
    Handlers::connect(&m_button, &QPushButton::clicked, &m_window, nullptr, &Window::failing);
    // Has to be announced before the click. It is a check too: the test fails if the expected
    // warning never comes.
    QTest::ignoreMessage(QtWarningMsg, "Cannot write \"bank.bin\": No space left on device");
    m_button.click();
    QVERIFY(m_prompts.errors.isEmpty());
}

QTEST_MAIN(TestErrorReport)
#include "tst_ErrorReport.moc"
