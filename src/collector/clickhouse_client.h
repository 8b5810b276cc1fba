#pragma once

#include <string>

#include "platform/analytics/collector_address.h"
#include "platform/core/status.h"

namespace collector {

// ClickHouse through its HTTP interface. Queries go in the request's body, never pasted into its address;
// rows go as JSONEachRow that a JSON library wrote. Safe to use from many threads (each has its connection).
class ClickHouseClient {
 public:
  // `user` and `password` empty: ClickHouse's default user without one.
  ClickHouseClient(sr::CollectorAddress address, std::string user, std::string password);

  // The answer's text (TabSeparated unless the query says otherwise), or ClickHouse's error.
  sr::Result<std::string> Query(const std::string& sql) const;
  // One INSERT of all the rows: ClickHouse takes them together or not at all.
  sr::Status InsertJsonRows(const std::string& table, const std::string& rows) const;
  std::string Origin() const { return address_.Origin(); }

 private:
  sr::Result<std::string> Post(const std::string& pathAndQuery, const std::string& body) const;

  sr::CollectorAddress address_;
  std::string user_;
  std::string password_;
};

// A database or table name that needs no quoting: letters, digits and '_', not starting with a digit.
bool IsPlainIdentifier(const std::string& name);

}  // namespace collector
