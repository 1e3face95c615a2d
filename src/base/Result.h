#pragma once

#include <QString>

#include <utility>
#include <variant>

// How the core reports errors, everywhere: an operation that can fail returns a Result, which holds
// either its value or a Failure with the text that says why (naming the file or value concerned).
// Nothing in the core throws. The windows show a failure in the general error report (Handlers in
// widgets/Handlers.h); the command line prints it and picks its exit status from the kind.
struct Failure {
    enum class Kind {
        Io,     // a file that cannot be read, parsed or written
        Refused // a value or a request that a rule of the system refuses
    };
    QString text;
    Kind kind = Kind::Io;
};

inline Failure ioFailure(QString text) {
    return Failure{std::move(text), Failure::Kind::Io};
}

inline Failure refusal(QString text) {
    return Failure{std::move(text), Failure::Kind::Refused};
}

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value)
        : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure)
        : m_state(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    const T& operator*() const& { return value(); }
    const T* operator->() const { return &value(); }

    const Failure& failure() const { return std::get<1>(m_state); }
    // The failure's text; empty for a result that holds its value.
    const QString& error() const {
        static const QString none;
        return ok() ? none : failure().text;
    }

private:
    std::variant<T, Failure> m_state;
};

// A result equals a value when it holds that value.
template <class T>
bool operator==(const Result<T>& result, const T& value) {
    return result.ok() && result.value() == value;
}

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure)
        : m_failure(std::move(failure))
        , m_failed(true) {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }

    const Failure& failure() const { return m_failure; }
    const QString& error() const { return m_failure.text; }

private:
    Failure m_failure;
    bool m_failed = false;
};

// The result of a step that succeeded without a value.
inline Result<void> succeeded() {
    return {};
}
