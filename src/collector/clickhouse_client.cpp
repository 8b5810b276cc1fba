#include "collector/clickhouse_client.h"

#include <httplib.h>

#include <cctype>
#include <map>
#include <memory>

namespace collector {

bool IsPlainIdentifier(const std::string& name) {
  if (name.empty() || name.size() > 64 || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

ClickHouseClient::ClickHouseClient(sr::CollectorAddress address, std::string user, std::string password)
    : address_(std::move(address)), user_(std::move(user)), password_(std::move(password)) {}

sr::Result<std::string> ClickHouseClient::Post(const std::string& pathAndQuery,
                                               const std::string& body) const {
  // One kept-alive connection per thread and server: the collector's request threads do not share one.
  thread_local std::map<std::string, std::unique_ptr<httplib::Client>> clients;
  std::unique_ptr<httplib::Client>& client = clients[address_.Origin()];
  if (!client) {
    client = std::make_unique<httplib::Client>(address_.Origin());
    client->enable_server_certificate_verification(true);
    client->set_connection_timeout(5);
    client->set_read_timeout(30);
    client->set_write_timeout(30);
    client->set_keep_alive(true);
  }
  httplib::Headers headers;
  if (!user_.empty()) headers.emplace("X-ClickHouse-User", user_);
  if (!password_.empty()) headers.emplace("X-ClickHouse-Key", password_);
  httplib::Result answer = client->Post(address_.basePath + pathAndQuery, headers, body, "text/plain");
  if (!answer) {
    // A connection ClickHouse closed (a restart) is not this request's fault: one fresh try.
    client->stop();
    answer = client->Post(address_.basePath + pathAndQuery, headers, body, "text/plain");
  }
  if (!answer)
    return sr::Status::Error("ClickHouse at " + address_.Origin() + ": " +
                             httplib::to_string(answer.error()));
  if (answer->status != 200) {
    std::string text = answer->body.substr(0, 500);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return sr::Status::Error("ClickHouse answered " + std::to_string(answer->status) + ": " + text);
  }
  return answer->body;
}

sr::Result<std::string> ClickHouseClient::Query(const std::string& sql) const { return Post("/", sql); }

sr::Status ClickHouseClient::InsertJsonRows(const std::string& table, const std::string& rows) const {
  // The table is a checked name; the rows stay data all the way, in the body after the statement.
  const std::string statement = "INSERT INTO " + table + " FORMAT JSONEachRow\n";
  sr::Result<std::string> answer = Post("/", statement + rows);
  return answer ? sr::Status::Ok() : answer.GetStatus();
}

}  // namespace collector
