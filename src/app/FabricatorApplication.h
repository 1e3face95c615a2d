#pragma once

#include <QApplication>

class Prompts;

// The application object. Errors that no handler of an operation catches end here: one error box
// with the error's text, after which the application goes on.
class FabricatorApplication : public QApplication {
    Q_OBJECT
public:
    FabricatorApplication(int& argc, char** argv);

    void setErrorPrompts(Prompts* prompts) { m_prompts = prompts; }
    bool notify(QObject* receiver, QEvent* event) override;

private:
    Prompts* m_prompts = nullptr;
};

// Runs the operation; an exception escaping it is shown in an error box through prompts.
// Returns false when the operation was abandoned that way.
bool runReportingErrors(Prompts* prompts, const std::function<void()>& operation);
