#pragma once

#include <cassert>
#include <optional>
#include <string_view>
#include <utility>

namespace veskarin {

// A value, or the one sentence that tells the user why there is none.
template <typename T>
class Result {
public:
    Result(T value) : value_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
    static Result failure(std::string_view sentence) { return Result(sentence); }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    // Only on success; a debug build stops on a failure.
    T& value() {
        assert(ok() && "value() of a failed Result");
        return *value_;
    }
    const T& value() const {
        assert(ok() && "value() of a failed Result");
        return *value_;
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    std::string_view failure() const { return failure_; }

private:
    explicit Result(std::string_view sentence) : failure_(sentence) {}
    std::optional<T> value_;
    std::string_view failure_;
};

// An operation that yields nothing but may fail with a sentence; empty means it worked.
using Failure = std::optional<std::string_view>;

}  // namespace veskarin
