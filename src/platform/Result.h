#pragma once

#include <QString>

#include <concepts>
#include <optional>
#include <utility>

// Why an operation failed, in words for the user. Converts to any Result,
// so a failure passes on unchanged: `return Failure{moved.error()};`.
struct Failure {
    QString error;
};

// What an operation that can fail gives back: its value, or a Failure. The
// failure's text may be empty (a tool that said nothing); ok() alone tells
// the two apart. No exceptions: value() on a failure is a programming error.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(const T& value) : m_value(value) {}
    Result(T&& value) : m_value(std::move(value)) {}
    Result(Failure failure) : m_error(std::move(failure.error)) {}

    // A result of another type whose value converts to ours.
    template <typename U>
        requires(!std::same_as<U, T> && std::convertible_to<const U&, T>)
    Result(const Result<U>& other)
        : m_error(other.error())
    {
        if (other.ok())
            m_value.emplace(other.value());
    }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }

    const T& value() const&
    {
        Q_ASSERT(ok());
        return *m_value;
    }
    T value() &&
    {
        Q_ASSERT(ok());
        return std::move(*m_value);
    }

    // Empty on success.
    const QString& error() const { return m_error; }

private:
    std::optional<T> m_value;
    QString m_error;
};

// An operation that gives nothing back but may fail: `return {};` succeeds.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : m_ok(false), m_error(std::move(failure.error)) {}

    bool ok() const { return m_ok; }
    explicit operator bool() const { return ok(); }
    const QString& error() const { return m_error; }

private:
    bool m_ok = true;
    QString m_error;
};
