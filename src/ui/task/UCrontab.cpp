/*
 * Builds, parses and edits crontab text for the program's scheduled batch scripts, and exchanges
 * that text with the system through the crontab program. TTaskSchedule turns a chosen schedule
 * into the five cron time fields. TCrontabTable splits a crontab into lines and recognises its own
 * lines by the trailing marker comment. It adds, comments out, restores or removes those lines and
 * writes every other line back unchanged. A caller reads with TCrontab::Read, edits a
 * TCrontabTable built from that text, and installs its Text() with TCrontab::Write.
 */
#include "ui/task/UCrontab.h"

#include <QProcess>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "cmdline/UBatchOptions.h"

namespace larkspan {
namespace {

// Only keeps a hung crontab program from blocking the window for ever.
constexpr int kCrontabLimitMs = 60000;

// Cron puts the minute before the hour, so TwoFields(30, 2) gives "30 2".
std::string TwoFields(int minute, int hour) { return std::to_string(minute) + " " + std::to_string(hour); }

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A character that cannot stand in a task name: cron ends the line or
// turns '%' into one.
bool BadNameChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7f || c == '%';
}

// A usable name is non-empty, has no leading or trailing space or tab, and holds no character that
// BadNameChar rejects.
bool ValidName(const std::string& name) {
  return !name.empty() && name == Trimmed(name) && std::none_of(name.begin(), name.end(), BadNameChar);
}

}  // namespace

// Each kind checks only its own fields and throws std::invalid_argument with text meant for the
// user; Hour and Minute go out unchanged.
std::string TTaskSchedule::CronTimes() const {
  switch (Kind) {
    case TKind::Daily:
      return TwoFields(Minute, Hour) + " * * *";
    case TKind::Weekly: {
      if (Days.empty()) throw std::invalid_argument("Please choose at least one day.");
      // Days is copied, sorted and deduplicated, so {3, 1, 3} at 2:30 gives "30 2 * * 1,3"; the
      // range check runs on the sorted list.
      std::vector<int> days = Days;
      std::sort(days.begin(), days.end());
      days.erase(std::unique(days.begin(), days.end()), days.end());
      std::string list;
      for (int day : days) {
        if (day < 0 || day > 6) throw std::invalid_argument("Day out of range: " + std::to_string(day));
        list += (list.empty() ? "" : ",") + std::to_string(day);
      }
      return TwoFields(Minute, Hour) + " * * " + list;
    }
    case TKind::EveryMinutes:
      if (Minutes < 1 || Minutes > 59) throw std::invalid_argument("Please enter minutes between 1 and 59.");
      return "*/" + std::to_string(Minutes) + " * * * *";
  }
  throw std::invalid_argument("Unknown schedule kind");
}

// endsWithNewline_ lets Text() give back the same bytes: "a\nb" splits into "a" and "b" with no
// final newline, and "a\n" gives the one line "a", not a trailing empty line.
TCrontabTable::TCrontabTable(std::string text) {
  endsWithNewline_ = text.empty() || text.back() == '\n';
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::size_t stop = end == std::string::npos ? text.size() : end;
    lines_.push_back(Parse(text.substr(start, stop - start)));
    start = stop + 1;
  }
}

// A line is ours only if a non-empty name follows the last marker, the text before the marker ends
// in a space, and five space-separated time fields come before a command. Otherwise Ours stays
// false. The text is stored unchanged either way.
TCrontabTable::TLine TCrontabTable::Parse(const std::string& text) {
  TLine line{text, false, {}};
  const std::size_t marker = text.rfind(Marker);
  if (marker == std::string::npos) return line;
  std::string body = text.substr(0, marker);
  line.Task.Name = text.substr(marker + std::string(Marker).size());
  if (line.Task.Name.empty() || !EndsWith(body, " ")) return line;
  // A leading '#' marks a disabled task and is dropped before the fields are read, so Text begins
  // with '#' exactly when Enabled is false, which SetEnabled relies on.
  line.Task.Enabled = body[0] != '#';
  if (!line.Task.Enabled) body.erase(0, 1);
  body = Trimmed(body);
  // Five time fields, then the command.
  std::size_t at = 0;
  // Each pass skips to the end of a field and then past its spaces, so for "0 2 * * * /bin/sh x"
  // Times becomes "0 2 * * *" and Command "/bin/sh x"; fewer than six fields leaves the line
  // foreign.
  for (int field = 0; field < 5; ++field) {
    at = body.find(' ', at);
    if (at == std::string::npos) return line;
    at = body.find_first_not_of(' ', at);
    if (at == std::string::npos) return line;
  }
  line.Task.Times = Trimmed(body.substr(0, at));
  line.Task.Command = body.substr(at);
  line.Ours = true;
  return line;
}

std::string TCrontabTable::Text() const {
  std::string text;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    text += lines_[i].Text;
    if (i + 1 < lines_.size() || endsWithNewline_) text += '\n';
  }
  return text;
}

std::vector<TCrontabTask> TCrontabTable::Tasks() const {
  std::vector<TCrontabTask> tasks;
  for (const TLine& line : lines_) {
    if (line.Ours) tasks.push_back(line.Task);
  }
  return tasks;
}

bool TCrontabTable::HasTask(const std::string& name) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const TLine& line) { return line.Ours && line.Task.Name == name; });
}

TCrontabTable::TLine& TCrontabTable::Find(const std::string& name) {
  for (TLine& line : lines_) {
    if (line.Ours && line.Task.Name == name) return line;
  }
  throw std::out_of_range("No scheduled task named " + name + ".");
}

// The name is checked before the schedule, and the line goes through Parse so it is ours exactly
// as it would be when read back.
void TCrontabTable::Add(const std::string& name, const TTaskSchedule& schedule, const std::string& scriptPath) {
  if (!ValidName(name)) throw std::invalid_argument("Invalid task name: " + name);
  if (HasTask(name)) throw std::invalid_argument("A scheduled task named " + name + " exists already.");
  if (scriptPath.find('\n') != std::string::npos) throw std::invalid_argument("Invalid script path: " + scriptPath);
  const std::string text = schedule.CronTimes() + " " + ScriptCommand(scriptPath) + " " + Marker + name;
  // The text before us must end in a line end for ours to be a line.
  if (!endsWithNewline_) endsWithNewline_ = true;
  lines_.push_back(Parse(text));
}

void TCrontabTable::SetEnabled(const std::string& name, bool enabled) {
  TLine& line = Find(name);
  if (line.Task.Enabled == enabled) return;
  // Disabling prefixes '#'; enabling drops the first character, which by the Parse rule is that
  // '#'. A task already in the wanted state is left alone.
  line.Text = enabled ? line.Text.substr(1) : "#" + line.Text;
  line.Task.Enabled = enabled;
}

void TCrontabTable::Remove(const std::string& name) {
  TLine& line = Find(name);
  // The index is the found reference's distance from the start of lines_.
  lines_.erase(lines_.begin() + (&line - lines_.data()));
}

std::string TCrontabTable::ScriptCommand(const std::string& scriptPath) {
  std::string command = "/bin/sh " + TBatchOptions::ShellQuote(scriptPath);
  std::string escaped;
  for (char c : command) {
    // Every '%' in the quoted command gets a backslash before it.
    if (c == '%') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::string TCrontabTable::TaskNameFor(const std::string& scriptPath) {
  // With no '/', find_last_of gives npos and npos + 1 is 0, so the whole path is used;
  // "/home/u/nightly run.sh" gives "nightly_run".
  std::string name = scriptPath.substr(scriptPath.find_last_of('/') + 1);
  const std::size_t dot = name.rfind('.');
  // dot > 0 keeps a name such as ".profile" whole instead of emptying it.
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  for (char& c : name) {
    // A path ending in '/' yields an empty name, which Add then rejects.
    if (BadNameChar(c) || c == '#' || c == ' ') c = '_';
  }
  return name;
}

std::string TCrontab::Program() {
  const char* program = std::getenv(ProgramVariable);
  return program && *program ? program : "crontab";
}

namespace {

struct TRun {
  int ExitCode = -1;
  std::string Out;
  std::string Err;
};

// Feeds input on stdin and waits up to the limit both for the start and for the finish; a program
// that crashed reports exit code -1.
TRun RunCrontab(const QString& argument, const std::string& input) {
  QProcess process;
  process.start(QString::fromStdString(TCrontab::Program()), {argument});
  if (!process.waitForStarted(kCrontabLimitMs))
    throw std::runtime_error("Can not run " + TCrontab::Program() + ": " + process.errorString().toStdString());
  if (!input.empty()) process.write(input.data(), static_cast<qint64>(input.size()));
  process.closeWriteChannel();
  if (!process.waitForFinished(kCrontabLimitMs)) {
    // A program past the limit is killed and reaped before the error is raised.
    process.kill();
    process.waitForFinished();
    throw std::runtime_error(TCrontab::Program() + " did not finish.");
  }
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
}

}  // namespace

std::string TCrontab::Read() {
  const TRun run = RunCrontab("-l", {});
  if (run.ExitCode == 0) return run.Out;
  // A failing run whose error text contains "no crontab" counts as an empty table; any other
  // failure throws with the trimmed error text.
  if (run.Err.find("no crontab") != std::string::npos) return {};
  throw std::runtime_error(Program() + " -l failed: " + Trimmed(run.Err));
}

void TCrontab::Write(const std::string& text) {
  // crontab - installs what it reads on stdin as the whole crontab, so text must hold every line
  // to keep.
  const TRun run = RunCrontab("-", text);
  if (run.ExitCode != 0) throw std::runtime_error(Program() + " - failed: " + Trimmed(run.Err));
}

}  // namespace larkspan
