#pragma once
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace sr {

// Debug records are for tests and tools: the console leaves them out, the JSON log keeps them.
enum class LogLevel { Debug, Info, Warning, Error };
const char* LogLevelName(LogLevel level);

struct LogRecord {
  double time = 0;  // game time in seconds
  LogLevel level = LogLevel::Info;
  std::string text;
};

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(const LogRecord& record) = 0;
};

// The engine log. Game code writes through the static Info/Warning/Error helpers, which reach the log of the
// running engine (or stderr when no engine runs, e.g. in a tool before start-up).
class Log {
 public:
  Log();
  ~Log();

  void AddSink(std::shared_ptr<LogSink> sink);
  void RemoveSink(const LogSink* sink);
  void SetTimeSource(std::function<double()> timeSource) { timeSource_ = std::move(timeSource); }
  void Write(LogLevel level, std::string_view text);
  // The two parts joined into one line, with no string made for it (a name and what befell it, mid-race).
  void Write(LogLevel level, std::string_view first, std::string_view second);

  static void Debug(std::string_view text);
  static void Info(std::string_view text);
  static void Info(std::string_view first, std::string_view second);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);

  // The log that the static helpers reach; set by the engine while it lives.
  static Log* Current();
  static void SetCurrent(Log* log);

 private:
  std::vector<std::shared_ptr<LogSink>> sinks_;
  std::function<double()> timeSource_;
  LogRecord record_;
  bool writing_ = false;
};

// Writes records to a stream; colour tags become terminal colours when asked to.
class ConsoleSink : public LogSink {
 public:
  ConsoleSink(std::ostream& out, bool colour, LogLevel minimum = LogLevel::Info);
  void Write(const LogRecord& record) override;

 private:
  std::ostream& out_;
  bool colour_;
  LogLevel minimum_;
};

// One JSON object per line: {"t":1.25,"level":"info","text":"..."}.
class JsonLinesSink : public LogSink {
 public:
  explicit JsonLinesSink(const std::string& path);
  ~JsonLinesSink() override;
  bool IsOpen() const;
  // Why the file could not be opened; empty when it is open.
  const std::string& OpenError() const;
  // Why a line could not be written (a full disk), from then on nothing more is; empty while all landed.
  const std::string& WriteError() const;
  void Write(const LogRecord& record) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Keeps every record in memory, for tests.
class CaptureSink : public LogSink {
 public:
  void Write(const LogRecord& record) override { records.push_back(record); }
  std::vector<std::string> Texts() const;
  bool Contains(std::string_view text) const;
  int Count(std::string_view text) const;
  // Index of the first record with exactly this text at or after `from`, or -1.
  int IndexOf(std::string_view text, int from = 0) const;
  void Clear() { records.clear(); }

  std::vector<LogRecord> records;
};

// Replaces "<color=red>...</color>" style tags with ANSI colours, or strips them.
std::string RenderColourTags(std::string_view text, bool ansi);

}  // namespace sr
