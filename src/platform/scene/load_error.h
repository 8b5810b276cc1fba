#pragma once
#include <stdexcept>
#include <string>

namespace sr {

// A scene, prefab, asset or build file that cannot be used: names the file and the place in it
// (a JSON pointer such as /entities/2/components/0/speed, or line:column for a syntax error).
class LoadError : public std::runtime_error {
 public:
  LoadError(std::string file, std::string where, std::string message)
      : std::runtime_error(file + ": " + (where.empty() ? "" : "at " + where + ": ") + message),
        file_(std::move(file)),
        where_(std::move(where)),
        message_(std::move(message)) {}
  const std::string& File() const { return file_; }
  const std::string& Where() const { return where_; }
  const std::string& Message() const { return message_; }

 private:
  std::string file_, where_, message_;
};

}  // namespace sr
