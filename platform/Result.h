#pragma once

#include <QString>
#include <optional>
#include <utility>

namespace platform {

// Why a reader, writer, check or step failed: the text to show, naming the file or program and the
// system's reason. The command that called the step decides whether it becomes a box, a log line or
// nothing at all.
struct Error {
    QString message;
    // The box's title where the step knows it better than its caller (the wave check's "Wrong file name");
    // empty leaves it to the caller.
    QString title;
    // Which of its failures a step met, where its caller handles them differently (0 when it does not).
    int code = 0;
};

inline Error fail(QString message) { return Error{std::move(message), QString(), 0}; }
inline Error fail(QString title, QString message, int code = 0)
{
    return Error{std::move(message), std::move(title), code};
}

// A step's value or its error.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Error error) : m_error(std::move(error)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return *m_value; }
    T& value() & { return *m_value; }
    T&& value() && { return std::move(*m_value); }
    const T& operator*() const& { return *m_value; }
    T& operator*() & { return *m_value; }
    const T* operator->() const { return &*m_value; }
    T* operator->() { return &*m_value; }
    T valueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }

    // Empty when the step succeeded.
    const QString& error() const { return m_error.message; }
    const Error& failure() const { return m_error; }

private:
    std::optional<T> m_value;
    Error m_error;
};

// A step that has no value to give: done, or an error.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_failed(true), m_error(std::move(error)) {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const QString& error() const { return m_error.message; }
    const Error& failure() const { return m_error; }

private:
    bool m_failed = false;
    Error m_error;
};

using Status = Result<void>;

}  // namespace platform
