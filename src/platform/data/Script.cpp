#include "platform/data/Script.h"

#include <algorithm>
#include <cctype>

#include "platform/Utf8.h"
#include "platform/data/Query.h"

namespace larkspan::data {
namespace {

void PushTrimmed(std::vector<std::string>& out, std::string_view text) {
  text = TrimBlanks(text);
  if (!text.empty()) out.emplace_back(text);
}

// True when the text holds nothing but blanks and comments.
bool OnlyComments(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
    } else if (c == '#' || (c == '-' && i + 1 < text.size() && text[i + 1] == '-')) {
      const auto end = text.find('\n', i);
      i = end == std::string_view::npos ? text.size() : end + 1;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*' &&
               (i + 2 >= text.size() || text[i + 2] != '!')) {
      const auto end = text.find("*/", i + 2);
      i = end == std::string_view::npos ? text.size() : end + 2;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

std::vector<std::string> SplitSqlServerScript(std::string_view script) {
  std::vector<std::string> batches;
  std::size_t batchStart = 0;
  std::size_t lineStart = 0;
  while (lineStart <= script.size()) {
    std::size_t lineEnd = script.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = script.size();
    const std::string_view line = TrimBlanks(script.substr(lineStart, lineEnd - lineStart));
    if (SameTextAscii(line, "go")) {
      PushTrimmed(batches, script.substr(batchStart, lineStart - batchStart));
      batchStart = lineEnd + 1;
    }
    if (lineEnd == script.size()) break;
    lineStart = lineEnd + 1;
  }
  if (batchStart < script.size()) PushTrimmed(batches, script.substr(batchStart));
  return batches;
}

std::vector<std::string> SplitMysqlScript(std::string_view script) {
  std::vector<std::string> statements;
  std::string delimiter = ";";
  std::string current;
  std::size_t i = 0;
  bool atLineStart = true;
  const auto flush = [&] {
    if (!OnlyComments(current)) PushTrimmed(statements, current);
    current.clear();
  };
  while (i < script.size()) {
    if (atLineStart) {
      std::size_t j = i;
      while (j < script.size() && (script[j] == ' ' || script[j] == '\t')) ++j;
      if (script.size() - j >= 10 && SameTextAscii(script.substr(j, 9), "delimiter") &&
          (script[j + 9] == ' ' || script[j + 9] == '\t')) {
        std::size_t end = script.find('\n', j);
        if (end == std::string_view::npos) end = script.size();
        const std::string_view value = TrimBlanks(script.substr(j + 10, end - j - 10));
        if (!value.empty()) {
          flush();
          delimiter = std::string(value);
          i = end;
          continue;
        }
      }
    }
    const char c = script[i];
    atLineStart = c == '\n';
    if (script.compare(i, delimiter.size(), delimiter) == 0) {
      flush();
      i += delimiter.size();
      continue;
    }
    std::size_t end = i + 1;
    if (c == '\'' || c == '"' || c == '`') {
      for (end = i + 1; end < script.size(); ++end) {
        if (c != '`' && script[end] == '\\') {
          ++end;
          continue;
        }
        if (script[end] == c) {
          if (end + 1 < script.size() && script[end + 1] == c) {
            ++end;
            continue;
          }
          ++end;
          break;
        }
      }
    } else if (c == '#' || (c == '-' && i + 2 <= script.size() && script.compare(i, 2, "--") == 0 &&
                            (i + 2 == script.size() || std::isspace(static_cast<unsigned char>(script[i + 2]))))) {
      end = script.find('\n', i);
      end = end == std::string_view::npos ? script.size() : end;
    } else if (c == '/' && i + 1 < script.size() && script[i + 1] == '*') {
      end = script.find("*/", i + 2);
      end = end == std::string_view::npos ? script.size() : end + 2;
    }
    end = std::min(end, script.size());
    current.append(script.substr(i, end - i));
    i = end;
  }
  flush();
  return statements;
}

std::vector<std::string> SplitScript(const std::string& providerName, std::string_view script) {
  return IsMysqlProvider(providerName) ? SplitMysqlScript(script) : SplitSqlServerScript(script);
}

std::vector<std::string> TScript::Statements() const {
  return SplitScript(connection_.ProviderName, sql_);
}

void TScript::Run(const std::string& statement, TQuery& query, bool open) {
  if (BeforeStatement) BeforeStatement(statement);
  try {
    query.SetSQL(statement);
    if (open) {
      query.Open();
    } else {
      query.Execute();
    }
  } catch (const EDatabaseError& error) {
    if (OnError) OnError(statement, error);
    throw EScriptError(error, statement);
  }
}

void TScript::Execute() {
  TQuery query(connection_);
  for (const auto& statement : Statements()) Run(statement, query, false);
}

void TScript::Open(TQuery& query) {
  const std::vector<std::string> statements = Statements();
  if (statements.empty()) throw EDatabaseError("The script holds no statement");
  {
    TQuery before(connection_);
    for (std::size_t i = 0; i + 1 < statements.size(); ++i) Run(statements[i], before, false);
  }
  Run(statements.back(), query, true);
}

}  // namespace larkspan::data
