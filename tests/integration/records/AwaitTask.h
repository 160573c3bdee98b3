#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace corvanta::testing {

/// Runs the event loop until the task completes and returns its value or rethrows its failure.
/// QCoro::waitFor alone never returns from a task that throws.
template <typename T> T awaitTask(QCoro::Task<T> task)
{
    std::exception_ptr failure;
    if constexpr (std::is_void_v<T>) {
        QCoro::waitFor([](QCoro::Task<T> inner, std::exception_ptr& error) -> QCoro::Task<> {
            try {
                co_await std::move(inner);
            } catch (...) {
                error = std::current_exception();
            }
        }(std::move(task), failure));
        if (failure)
            std::rethrow_exception(failure);
    } else {
        auto value = QCoro::waitFor(
            [](QCoro::Task<T> inner, std::exception_ptr& error) -> QCoro::Task<std::optional<T>> {
                try {
                    co_return co_await std::move(inner);
                } catch (...) {
                    error = std::current_exception();
                }
                co_return std::nullopt;
            }(std::move(task), failure));
        if (failure)
            std::rethrow_exception(failure);
        return std::move(*value);
    }
}

} // namespace corvanta::testing
