/*
 * Tests the logging layer: a registry that hands out one logger per case-insensitive name,
 * per-sink level filtering with tagged lines, thread-scoped diversions that intercept messages,
 * the file sink's timestamped CRLF output and its error reporting, concurrent appends to one file,
 * and the memory sink's joining and periodic trimming. Loggers come from a registry and outlive
 * the test, while sinks are stack objects. For that reason every test that attaches a sink removes
 * it again before the sink goes out of scope.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "common/FileBytes.h"
#include "common/TempFolder.h"
#include "log/UFileLogAppender.h"
#include "log/ULog.h"
#include "log/UMemoryLogAppender.h"

namespace larkspan {
namespace {

// Each logger gets a unique name so tests never share sinks.
TLogger& FreshLogger() {
  // Function-local static shared by all tests in the binary, so names run test-logger-1,
  // test-logger-2 and so on; it is only touched from the test's main thread.
  static int counter = 0;
  return TLog::GetLogger("test-logger-" + std::to_string(++counter));
}

TEST(LoggerRegistry, NamesAreCaseInsensitive) {
  // Identity is checked by address: the registry must return the same object for every lookup of a
  // name, and "global" is the name of the global logger.
  EXPECT_EQ(&TLog::GetLogger("global"), &TLog::GetGlobalLogger());
  EXPECT_EQ(&TLog::GetLogger("CMDLINE"), &TLog::GetLogger("cmdline"));
  EXPECT_NE(&TLog::GetLogger("cmdline"), &TLog::GetGlobalLogger());
}

TEST(Logger, LoggingWithoutSinksLosesTheMessageQuietly) {
  // A logger with no sinks must drop the message without throwing.
  EXPECT_NO_THROW(TLog::GetLogger("never-attached").Info("lost"));
}

TEST(Logger, SinkLevelFiltersAndEverySinkGetsTheTaggedText) {
  TLogger& logger = FreshLogger();
  TMemoryLogAppender errors, all;
  // Only this sink filters; the other keeps its default level, which the five-line check below
  // shows lets Debug through.
  errors.Level = TLogLevel::Error;
  logger.AddAppender(&errors);
  logger.AddAppender(&all);

  logger.Debug("d");
  logger.Info("i");
  logger.Warn("w");
  logger.Error("e");
  // Fatal is logged through the generic entry point with an explicit level.
  logger.Log(TLogLevel::Fatal, "f");

  ASSERT_EQ(errors.Lines.size(), 2u);
  // Each stored line ends with a tab, the bracketed level tag, a tab and the message.
  EXPECT_TRUE(errors.Lines[0].ends_with("\t[error]\te"));
  EXPECT_TRUE(errors.Lines[1].ends_with("\t[fatal]\tf"));
  ASSERT_EQ(all.Lines.size(), 5u);
  const char* expected[] = {"[debug]\td", "[info]\ti", "[warn]\tw", "[error]\te", "[fatal]\tf"};
  // The memory sink's prefix is "yyyy-mm-dd hh:mm:ss:mmm" with milliseconds after a colon, then a
  // tab, and no brackets around the stamp.
  const std::regex entry(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3}\t.*)");
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_TRUE(std::regex_match(all.Lines[i], entry)) << all.Lines[i];
    EXPECT_TRUE(all.Lines[i].ends_with(std::string("\t") + expected[i])) << all.Lines[i];
  }
  logger.RemoveAppender(&errors);
  logger.RemoveAppender(&all);
}

// A diversion takes the messages of its own thread only (those a sink
// would take), nests, and an empty one writes through.
TEST(Logger, ADiversionTakesTheMessagesOfItsThreadOnly) {
  TLogger& logger = FreshLogger();
  TMemoryLogAppender sink;
  sink.Level = TLogLevel::Info;
  logger.AddAppender(&sink);
  std::vector<std::string> diverted;
  {
    // The callback gets the target logger, the level and the untagged message. It sees only
    // messages raised on the thread that built the diversion while the object is alive.
    const TThreadLogDiversion diversion([&](TLogger& to, TLogLevel level, const std::string& msg) {
      EXPECT_EQ(&to, &logger);
      diverted.push_back(std::string(LogLevelTag(level)) + msg);
    });
    logger.Info("kept back");
    // Below the sink's Info level, so the diversion never sees it: a diversion takes only what a
    // sink would take.
    logger.Debug("nobody takes it");
    std::thread([&] { logger.Info("other thread"); }).join();
    {
      // An empty callback nested inside replaces the outer diversion and lets messages reach the
      // sinks. When it ends, the outer diversion is active again, as "kept back too" shows.
      const TThreadLogDiversion writeThrough({});
      logger.Info("through");
    }
    logger.Error("kept back too");
  }
  logger.Info("after");
  // LogLevelTag must include the trailing tab, since tag plus message gives "[info]\tkept back".
  EXPECT_EQ(diverted, (std::vector<std::string>{"[info]\tkept back", "[error]\tkept back too"}));
  ASSERT_EQ(sink.Lines.size(), 3u);
  EXPECT_TRUE(sink.Lines[0].ends_with("\tother thread"));
  EXPECT_TRUE(sink.Lines[1].ends_with("\tthrough"));
  EXPECT_TRUE(sink.Lines[2].ends_with("\tafter"));
  logger.RemoveAppender(&sink);
}

TEST(FileLogAppender, WritesOneTimestampedCrLfLinePerMessageAndAppends) {
  test::TempFolder folder;
  const std::string file = folder.File("run.log");
  {
    // Written in binary mode so the CRLF stays as is; the sink must append after it, not truncate.
    std::ofstream(file, std::ios::binary) << "existing\r\n";
  }
  TLogger& logger = FreshLogger();
  TFileLogAppender sink(file);
  sink.Level = TLogLevel::Info;
  logger.AddAppender(&sink);
  logger.Debug("skipped");
  logger.Info("first");
  // An embedded newline is written unchanged; only the line end the sink adds is CRLF, hence
  // "two\nlines\r\n" in the regex.
  logger.Error("two\nlines");
  logger.RemoveAppender(&sink);

  const std::string text = test::ReadBytes(file);
  // Unlike the memory sink, the file sink puts the timestamp in square brackets followed by a
  // space before the tag.
  const std::regex expected(
      "existing\r\n"
      R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3}\] \[info\]\tfirst)"
      "\r\n"
      R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3}\] \[error\]\ttwo)"
      "\nlines\r\n");
  EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

TEST(FileLogAppender, EmptyFileNameWritesNothing) {
  TFileLogAppender sink("");
  // Append takes an already tagged text; with an empty file name it writes nothing and must not
  // throw.
  EXPECT_NO_THROW(sink.Append("[info]\tx"));
}

TEST(FileLogAppender, UnwritableFileRaisesOutOfTheLoggingCall) {
  TLogger& logger = FreshLogger();
  TFileLogAppender sink("/nonexistent-folder/x.log");
  logger.AddAppender(&sink);
  // A file that cannot be opened surfaces as std::system_error from the logging call itself.
  EXPECT_THROW(logger.Info("x"), std::system_error);
  logger.RemoveAppender(&sink);
}

TEST(AppendLogLine, ConcurrentWritersNeverInterleaveInsideALine) {
  test::TempFolder folder;
  const std::string file = folder.File("shared.log");
  const std::string payloadA(2000, 'a'), payloadB(2000, 'b');
  // Each thread writes 200 lines of 2000 identical characters, so any mixing of the two writers
  // inside a line would show as a body that is neither payload.
  std::thread a([&] { for (int i = 0; i < 200; ++i) AppendLogLine(file, payloadA); });
  std::thread b([&] { for (int i = 0; i < 200; ++i) AppendLogLine(file, payloadB); });
  a.join();
  b.join();
  std::istringstream lines(test::ReadBytes(file));
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    // The body starts after the "] " that closes the bracketed timestamp. getline splits on '\n'
    // only, so the body keeps its trailing '\r'.
    const std::string body = line.substr(line.find("] ") + 2);
    EXPECT_TRUE(body == payloadA + "\r" || body == payloadB + "\r");
  }
  // 2 writers × 200 lines = 400: no line lost, split or merged.
  EXPECT_EQ(count, 400);
}

TEST(Logger, LogsFromSeveralThreadsWithoutLosingAMessage) {
  TLogger& logger = FreshLogger();
  TMemoryLogAppender sink;
  logger.AddAppender(&sink);
  // 2 threads × 3000 messages gives the 6000 lines checked below.
  const auto writer = [&] { for (int i = 0; i < 3000; ++i) logger.Info("message"); };
  std::thread a(writer), b(writer);
  // Reading while they write must be safe too.
  for (int i = 0; i < 100; ++i) sink.GetText();
  a.join();
  b.join();
  // Removed after both joins, so the line count is final when checked.
  logger.RemoveAppender(&sink);
  EXPECT_EQ(sink.Lines.size(), 6000u);
}

TEST(MemoryLogAppender, TextJoinsEntriesWithCrLfAndATrailingCrLf) {
  TMemoryLogAppender sink;
  sink.Lines = {"a", "b"};
  // GetText joins lines with CRLF and adds one after the last; after Clear the text is empty, with
  // no stray CRLF.
  EXPECT_EQ(sink.GetText(), "a\r\nb\r\n");
  sink.Clear();
  EXPECT_EQ(sink.GetText(), "");
}

TEST(MemoryLogAppender, TrimsToMaxLengthOnlyOnEvery1001stMessage) {
  TMemoryLogAppender sink;
  sink.MaxLength = 1024;
  const std::string message = "[info]\tmessage";
  // Each stored line is a 23-character stamp, a tab, the 14-character message and CRLF: 40
  // characters. 1000 lines give 40000 characters, far above 1024.
  for (int i = 0; i < 1000; ++i) sink.Append(message);
  // 1000 messages: the length has not been checked yet.
  EXPECT_GT(sink.GetText().size(), 1024u);
  sink.Append(message);  // the 1001st checks and trims
  const std::string text = sink.GetText();
  // The trimmed text is exactly MaxLength long, the leading "......" marker included, and keeps
  // the newest lines.
  EXPECT_EQ(text.size(), 1024u);
  EXPECT_TRUE(text.starts_with("......"));
  EXPECT_TRUE(text.ends_with("\t[info]\tmessage\r\n"));
  // The counter resets at the check, so the next check comes 1001 appends later.
  EXPECT_EQ(sink.AppendCount, 0);
  // Growing again is allowed until the next check.
  sink.Append(message);
  EXPECT_GT(sink.GetText().size(), 1024u);
}

TEST(MemoryLogAppender, TrimCountsCharactersAndKeepsUtf8Whole) {
  TMemoryLogAppender sink;
  sink.MaxLength = 100;
  // Each message carries four multi-byte UTF-8 characters, so counting bytes and counting
  // characters give different lengths.
  for (int i = 0; i < 1001; ++i) sink.Append("[info]\tÄöü€");
  const std::string text = sink.GetText();
  std::size_t characters = 0;
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), that is, one per
  // character.
  for (unsigned char c : text) characters += (c & 0xC0) != 0x80;
  EXPECT_EQ(characters, 100u);
  EXPECT_TRUE(text.starts_with("......"));
  // The byte after the six dots must not be a continuation byte, so the cut fell on a character
  // boundary.
  EXPECT_NE(static_cast<unsigned char>(text[6]) & 0xC0, 0x80) << "tail starts inside a character";
}

TEST(MemoryLogAppender, ZeroMaxLengthNeverTrims) {
  TMemoryLogAppender sink;
  // MaxLength keeps its default, zero per the test name; 3000 appends pass two 1001-append checks
  // without any trim.
  for (int i = 0; i < 3000; ++i) sink.Append("[debug]\tkeep me");
  EXPECT_EQ(sink.Lines.size(), 3000u);
  EXPECT_FALSE(sink.GetText().starts_with("......"));
}

}  // namespace
}  // namespace larkspan
