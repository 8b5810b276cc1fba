#pragma once
#include <stdexcept>
#include <string>

namespace sr {

// A scene, prefab, asset or build file that cannot be used: names the file, the entity by its path of names
// when the fault is inside one ("Track/Booster1"), and the place in the file (a JSON pointer such as
// /entities/2/components/0/speed, or line:column for a syntax error).
class LoadError : public std::runtime_error {
 public:
  LoadError(std::string file, std::string where, std::string message, std::string entity = "")
      : std::runtime_error(Text(file, where, message, entity)),
        file_(std::move(file)),
        where_(std::move(where)),
        message_(std::move(message)),
        entity_(std::move(entity)) {}
  const std::string& File() const { return file_; }
  const std::string& Where() const { return where_; }
  const std::string& Message() const { return message_; }
  const std::string& EntityPath() const { return entity_; }

 private:
  // A designer reads the entity first; the JSON pointer stays at the end for finding the exact spot.
  static std::string Text(const std::string& file, const std::string& where, const std::string& message,
                          const std::string& entity) {
    if (entity.empty()) return file + ": " + (where.empty() ? "" : "at " + where + ": ") + message;
    return file + ": " + entity + ": " + message + (where.empty() ? "" : " (at " + where + ")");
  }
  std::string file_, where_, message_, entity_;
};

}  // namespace sr
