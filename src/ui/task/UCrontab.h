#pragma once

#include <string>
#include <vector>

namespace larkspan {

// When a scheduled batch script runs.
struct TTaskSchedule {
  enum class TKind { Daily, Weekly, EveryMinutes };
  TKind Kind = TKind::Daily;
  int Hour = 0;
  int Minute = 0;
  // Weekly: 0 = Sunday ... 6 = Saturday.
  std::vector<int> Days;
  // EveryMinutes: 1 to 59.
  int Minutes = 15;

  // The five time fields of a crontab line; raises std::invalid_argument
  // with the text to show when the schedule is incomplete.
  std::string CronTimes() const;
};

// One of the program's own crontab lines.
struct TCrontabTask {
  std::string Name;
  std::string Times;
  std::string Command;
  bool Enabled = true;
};

// The text of a crontab. The program's own lines end with a marker comment
// naming the task; a disabled task is the same line commented out. Every
// other line is kept byte for byte.
class TCrontabTable {
public:
  static constexpr const char* Marker = "# larkspan-task: ";

  explicit TCrontabTable(std::string text = {});

  std::string Text() const;
  std::vector<TCrontabTask> Tasks() const;
  bool HasTask(const std::string& name) const;

  // Appends an enabled line that runs the script with sh. Raises
  // std::invalid_argument for a name already used or one that cannot
  // stand in a crontab line.
  void Add(const std::string& name, const TTaskSchedule& schedule, const std::string& scriptPath);
  // Raise std::out_of_range for a name that is not there.
  void SetEnabled(const std::string& name, bool enabled);
  void Remove(const std::string& name);

  // The command of a script: sh with the path quoted for the shell, and
  // cron's '%' escaped.
  static std::string ScriptCommand(const std::string& scriptPath);
  // A task name made from a script path: its file name without the
  // extension, with the characters a crontab line cannot hold replaced.
  static std::string TaskNameFor(const std::string& scriptPath);

private:
  struct TLine {
    std::string Text;
    bool Ours = false;
    TCrontabTask Task;
  };
  static TLine Parse(const std::string& line);
  TLine& Find(const std::string& name);

  std::vector<TLine> lines_;
  bool endsWithNewline_ = true;
};

// The current user's crontab, read and installed through the crontab
// program: "crontab -l" and "crontab -". The program is "crontab", or the
// one that LARKSPAN_CRONTAB names.
class TCrontab {
public:
  static constexpr const char* ProgramVariable = "LARKSPAN_CRONTAB";

  static std::string Program();
  // A user without a crontab has an empty one.
  static std::string Read();
  static void Write(const std::string& text);
};

}  // namespace larkspan
