#pragma once

#include <QObject>

#include <functional>

// While it lives, no click, key, wheel turn or drop reaches any window of the application: each is
// taken and dropped as it comes, so that nothing made meanwhile is carried out afterwards. Escape and
// a mouse press are answered with refused, which tells the user why nothing happens.
class InputGuard : public QObject {
public:
    explicit InputGuard(std::function<void()> refused);
    ~InputGuard() override;
    InputGuard(const InputGuard&) = delete;
    InputGuard& operator=(const InputGuard&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_refused;
};
