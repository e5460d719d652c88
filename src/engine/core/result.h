#pragma once
// Result<T, E>: a value or the error that prevented it, for code that reports failures
// as values. Result<void, E> carries only the error. Reading the wrong side is a
// programming mistake, stopped in every build (NOVEL_CHECK).
#include "engine/core/check.h"

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace engine {

// Wraps an error so that it converts into any Result with that error type.
template<typename E>
struct Failure {
    E error;
};

template<typename E>
Failure<std::decay_t<E>> fail(E&& error)
{
    return {std::forward<E>(error)};
}

template<typename T, typename E>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    template<typename F>
    Result(Failure<F> failure) : m_state(std::in_place_index<1>, std::move(failure.error))
    {
    }

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() &
    {
        NOVEL_CHECK(ok(), "Result::value() on a failure: check ok() first");
        return std::get<0>(m_state);
    }
    const T& value() const&
    {
        NOVEL_CHECK(ok(), "Result::value() on a failure: check ok() first");
        return std::get<0>(m_state);
    }
    T&& value() &&
    {
        NOVEL_CHECK(ok(), "Result::value() on a failure: check ok() first");
        return std::get<0>(std::move(m_state));
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const E& error() const&
    {
        NOVEL_CHECK(!ok(), "Result::error() on a success: check ok() first");
        return std::get<1>(m_state);
    }
    E&& error() &&
    {
        NOVEL_CHECK(!ok(), "Result::error() on a success: check ok() first");
        return std::get<1>(std::move(m_state));
    }

private:
    std::variant<T, E> m_state;
};

template<typename E>
class [[nodiscard]] Result<void, E> {
public:
    // User-provided, so that `return {};` does not zero the whole error storage.
    Result() {}
    template<typename F>
    Result(Failure<F> failure) : m_error(std::move(failure.error))
    {
    }

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }

    const E& error() const&
    {
        NOVEL_CHECK(!ok(), "Result::error() on a success: check ok() first");
        return *m_error;
    }
    E&& error() &&
    {
        NOVEL_CHECK(!ok(), "Result::error() on a success: check ok() first");
        return std::move(*m_error);
    }

private:
    std::optional<E> m_error; // empty on success: cheap to return on the hot path
};

} // namespace engine

namespace engine::detail {

// What NOVEL_TRY hands back from a success: the value, or nothing for Result<void, E>.
template<typename T, typename E>
T takeValue(Result<T, E>&& result)
{
    return std::move(result).value();
}

template<typename E>
void takeValue(Result<void, E>&&)
{
}

} // namespace engine::detail

// NOVEL_TRY(expr): the value of the Result `expr` (nothing for Result<void, E>), or
// else its error returned from the enclosing function, which must return a Result (or a
// Failure-convertible type) with the same error type:
//     StoryDocument doc = NOVEL_TRY(StoryDocument::read(path));
//     NOVEL_TRY(loader.loadMain());
// A GNU statement expression, which gcc and clang both take. Each use names its own
// variable, so a NOVEL_TRY inside a lambda inside another one shadows nothing.
#define NOVEL_TRY(expr) NOVEL_TRY_NAMED_(expr, NOVEL_TRY_JOIN_(novelTryResult_, __COUNTER__))
#define NOVEL_TRY_JOIN_(a, b) NOVEL_TRY_JOIN2_(a, b)
#define NOVEL_TRY_JOIN2_(a, b) a##b
#define NOVEL_TRY_NAMED_(expr, name)                                                                                   \
    __extension__({                                                                                                    \
        auto&& name = (expr);                                                                                          \
        if (!name.ok())                                                                                                \
            return ::engine::fail(std::move(name).error());                                                            \
        ::engine::detail::takeValue(std::move(name));                                                                  \
    })
