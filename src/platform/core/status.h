#pragma once
#include <optional>
#include <string>
#include <utility>

namespace sr {

// How the engine and the game report what can go wrong:
// - a file that cannot be used (bad JSON, an unknown field, a dangling reference) is a LoadError naming the
//   file and the place in it; the program says it and exits 2;
// - an expected failure of an operation (a file that cannot be written, a bad command line, a window that
//   cannot open) is a Status (or a Result carrying a value) whose message says what and where;
// - a broken invariant of the code itself is an SR_ASSERT (core/assert.h), checked in the debug, asan and
//   fuzz builds.
class Status {
 public:
  static Status Ok() { return Status(); }
  static Status Error(std::string message) { return Status(std::move(message)); }
  // A failure that callers may treat as "nothing there yet" (a file that does not exist).
  static Status NotFound(std::string message) {
    Status status(std::move(message));
    status.notFound_ = true;
    return status;
  }

  bool IsOk() const { return !failed_; }
  bool IsNotFound() const { return notFound_; }
  explicit operator bool() const { return IsOk(); }
  // Empty for a success.
  const std::string& Message() const { return message_; }

 private:
  Status() = default;
  explicit Status(std::string message) : failed_(true), message_(std::move(message)) {}
  bool failed_ = false;
  bool notFound_ = false;
  std::string message_;
};

// A value, or the Status that says why there is none.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value)
      : value_(std::move(value)), status_(Status::Ok()) {}  // NOLINT: implicit like a return value
  Result(Status error) : status_(std::move(error)) {}       // NOLINT: implicit like a return value

  bool IsOk() const { return value_.has_value(); }
  explicit operator bool() const { return IsOk(); }
  const Status& GetStatus() const { return status_; }
  const std::string& Message() const { return status_.Message(); }
  T& Value() { return *value_; }
  const T& Value() const { return *value_; }
  T* operator->() { return &*value_; }
  T& operator*() { return *value_; }
  // Moves the value, if there is one, into `out`; the status says whether there was.
  Status TakeInto(T& out) {
    if (value_) out = std::move(*value_);
    return status_;
  }

 private:
  std::optional<T> value_;
  Status status_;
};

}  // namespace sr
