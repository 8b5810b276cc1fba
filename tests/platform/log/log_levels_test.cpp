/*
 * Sends one debug and one info record through a log with a console sink and a JSON-lines sink,
 * then checks what each of them kept.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/log/log.h"
#include "support/temp_dir.h"

// Debug records (the vibration pulses) are for tests and tools: the JSON log keeps them, the console not.
TEST(LogLevels, TheConsoleLeavesOutDebugRecordsAndTheJsonLogKeepsThem) {
  const auto dir = sr::test::MakeTempDir("stickrail-log-levels-");
  const auto path = dir / "log.jsonl";
  std::ostringstream console;
  {
    // The log and its sinks end with this inner scope, so they are gone before the file is read
    // back below.
    sr::Log log;
    log.AddSink(std::make_shared<sr::ConsoleSink>(console, false));
    log.AddSink(std::make_shared<sr::JsonLinesSink>(path.string()));
    log.Write(sr::LogLevel::Debug, "Vibrate 40 ms");
    log.Write(sr::LogLevel::Info, "OnStartGame trigerred");
  }
  EXPECT_EQ(console.str().find("Vibrate"), std::string::npos);
  EXPECT_NE(console.str().find("OnStartGame trigerred"), std::string::npos);
  std::ifstream in(path);
  std::string first;
  // The debug record was written first, so it has to be line one.
  std::getline(in, first);
  std::filesystem::remove_all(dir);
  EXPECT_NE(first.find("\"level\":\"debug\""), std::string::npos) << first;
  EXPECT_NE(first.find("Vibrate 40 ms"), std::string::npos) << first;
}
