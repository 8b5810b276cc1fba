/*
 * Carries each log line from the static helpers to the sinks. A helper looks up the current log,
 * whose Write stamps the text with level and time and hands the record to its sinks in the order
 * they were added. The console sink filters by level and turns colour tags into terminal codes or
 * drops them, while the JSON sink keeps the raw text, tags included. The current log is a plain
 * pointer shared by the static helpers, cleared when that log is destroyed.
 */
#include "platform/log/log.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

namespace sr {

namespace {
// Returns a reference, so the getter, the setter and the destructor all work on the same pointer.
// It does not own the log.
Log*& CurrentLog() {
  static Log* log = nullptr;
  return log;
}

// An unknown colour name falls back to white.
const char* AnsiFor(std::string_view colour) {
  if (colour == "red") return "\x1b[31m";
  if (colour == "green") return "\x1b[32m";
  if (colour == "yellow") return "\x1b[33m";
  if (colour == "blue") return "\x1b[34m";
  if (colour == "magenta") return "\x1b[35m";
  if (colour == "cyan") return "\x1b[36m";
  return "\x1b[37m";
}
}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

Log::Log() = default;
Log::~Log() {
  // Clears the pointer only if it is this log's, so destroying an older log leaves a newer current
  // one in place.
  if (CurrentLog() == this) CurrentLog() = nullptr;
}

void Log::AddSink(std::shared_ptr<LogSink> sink) { sinks_.push_back(std::move(sink)); }

// Matches by address and drops the log's share of the sink. Like AddSink, it must not be called
// from a sink's Write, because the loop there is walking sinks_.
void Log::RemoveSink(const LogSink* sink) {
  sinks_.erase(std::remove_if(sinks_.begin(), sinks_.end(), [&](const auto& s) { return s.get() == sink; }),
               sinks_.end());
}

void Log::Write(LogLevel level, std::string_view text) { Write(level, text, {}); }

void Log::Write(LogLevel level, std::string_view first, std::string_view second) {
  if (sinks_.empty()) return;
  // Filling record_ here would change the text that the outer loop still has to hand to later
  // sinks. Those sinks get the nested line before the outer one.
  if (writing_) {  // a sink that logs gets a record of its own
    LogRecord nested{timeSource_ ? timeSource_() : 0.0, level, std::string(first)};
    nested.text.append(second);
    for (auto& sink : sinks_) sink->Write(nested);
    return;
  }
  // One record, reused: its text keeps its storage from line to line, so logging mid-race does not allocate.
  writing_ = true;
  record_.time = timeSource_ ? timeSource_() : 0.0;
  record_.level = level;
  record_.text.assign(first);
  record_.text.append(second);
  try {
    for (auto& sink : sinks_) sink->Write(record_);
  } catch (...) {
    // Left set, the flag would send every later line down the nested path.
    writing_ = false;
    throw;
  }
  writing_ = false;
}

void Log::Debug(std::string_view text) {
  if (auto* log = Current()) log->Write(LogLevel::Debug, text);
}
void Log::Info(std::string_view text) {
  if (auto* log = Current()) log->Write(LogLevel::Info, text);
}
void Log::Info(std::string_view first, std::string_view second) {
  if (auto* log = Current()) log->Write(LogLevel::Info, first, second);
}
// Without a current log, warnings and errors still reach stderr, while Debug and Info lines are
// dropped.
void Log::Warning(std::string_view text) {
  if (auto* log = Current())
    log->Write(LogLevel::Warning, text);
  else
    std::cerr << "warning: " << text << "\n";
}
void Log::Error(std::string_view text) {
  if (auto* log = Current())
    log->Write(LogLevel::Error, text);
  else
    std::cerr << "error: " << text << "\n";
}

Log* Log::Current() { return CurrentLog(); }
void Log::SetCurrent(Log* log) { CurrentLog() = log; }

std::string RenderColourTags(std::string_view text, bool ansi) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    // For "<color=red>Hi</color>" the '>' is at 10, so the name is the 3 characters from 7 and
    // copying resumes at 11. A tag with no '>' is copied as ordinary text.
    if (text.compare(i, 7, "<color=") == 0) {
      size_t close = text.find('>', i);
      if (close != std::string_view::npos) {
        if (ansi) out += AnsiFor(text.substr(i + 7, close - i - 7));
        i = close + 1;
        continue;
      }
    }
    if (text.compare(i, 8, "</color>") == 0) {
      if (ansi) out += "\x1b[0m";
      i += 8;
      continue;
    }
    out += text[i++];
  }
  return out;
}

ConsoleSink::ConsoleSink(std::ostream& out, bool colour, LogLevel minimum)
    : out_(out), colour_(colour), minimum_(minimum) {}

void ConsoleSink::Write(const LogRecord& record) {
  // Relies on LogLevel being declared from least to most severe.
  if (static_cast<int>(record.level) < static_cast<int>(minimum_)) return;
  char stamp[32];
  // A time of 1.25 prints as "[   1.250] ", which keeps the texts aligned.
  std::snprintf(stamp, sizeof stamp, "[%8.3f] ", record.time);
  out_ << stamp;
  if (record.level != LogLevel::Info) out_ << LogLevelName(record.level) << ": ";
  out_ << RenderColourTags(record.text, colour_) << "\n";
}

struct JsonLinesSink::Impl {
  std::string path;
  std::ofstream out;
  std::string openError;
  std::string writeError;
};

JsonLinesSink::JsonLinesSink(const std::string& path) : impl_(std::make_unique<Impl>()) {
  impl_->path = path;
  // Cleared first so that an old errno is not reported as the reason.
  errno = 0;
  impl_->out.open(path, std::ios::out | std::ios::trunc);
  if (!impl_->out.is_open()) impl_->openError = errno ? std::strerror(errno) : "cannot be opened";
}
// Defaulted here because Impl must be complete where unique_ptr deletes it.
JsonLinesSink::~JsonLinesSink() = default;
bool JsonLinesSink::IsOpen() const { return impl_->out.is_open(); }
const std::string& JsonLinesSink::OpenError() const { return impl_->openError; }
const std::string& JsonLinesSink::WriteError() const { return impl_->writeError; }

void JsonLinesSink::Write(const LogRecord& record) {
  // A failed open or an earlier failed write leaves the stream in a failed state, so later records
  // are skipped.
  if (!impl_->out) return;
  nlohmann::json line;
  // Rounds to microseconds: 1.23456789 becomes 1.234568.
  line["t"] = std::round(record.time * 1e6) / 1e6;
  line["level"] = LogLevelName(record.level);
  line["text"] = record.text;
  // Replace invalid UTF-8 rather than throw: a log line must never stop the game.
  errno = 0;
  impl_->out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  // Flushing each line makes a write failure show up at the line that caused it.
  impl_->out.flush();
  if (impl_->out || !impl_->writeError.empty()) return;
  // Straight to the console: this sink is the one that failed, and the others may be gone.
  impl_->writeError = errno ? std::strerror(errno) : "the write failed";
  std::cerr << "stickrail: " << impl_->path << ": cannot write the log file: " << impl_->writeError
            << "; later lines are lost\n";
}

std::vector<std::string> CaptureSink::Texts() const {
  std::vector<std::string> texts;
  texts.reserve(records.size());
  for (const auto& r : records) texts.push_back(r.text);
  return texts;
}

// Matches a record's whole text, as Count does, not a part of it.
bool CaptureSink::Contains(std::string_view text) const { return IndexOf(text) >= 0; }

int CaptureSink::Count(std::string_view text) const {
  return static_cast<int>(
      std::count_if(records.begin(), records.end(), [&](const auto& r) { return r.text == text; }));
}

int CaptureSink::IndexOf(std::string_view text, int from) const {
  // A negative start counts as 0, and one past the end finds nothing.
  for (size_t i = std::max(from, 0); i < records.size(); ++i)
    if (records[i].text == text) return static_cast<int>(i);
  return -1;
}

}  // namespace sr
