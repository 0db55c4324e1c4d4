/*
 * Parses the run's override parameters from the command line and writes the ones given into a
 * session. FromParams reads each of the four values trimmed and rejects a bad one with the
 * parameter's name. ApplyTo then sets only the given ones: the write strategy goes on the table
 * destination and, for many-item sets, on their schema batch options.
 */
#include "cmdline/USessionRunOverrides.h"

#include <charconv>
#include <stdexcept>

#include "convert/options/UConvertMiscOptions.h"
#include "convert/options/UDestSetOptions.h"
#include "convert/options/UNItemDestSetOptions.h"
#include "convert/options/USchemaContainOptions.h"
#include "convert/options/UTableDestOptions.h"
#include "convert/session/UConvertSession.h"
#include "convert/write/UWriteStrategy.h"
#include "platform/StringList.h"
#include "platform/Utf8.h"

namespace larkspan {
namespace {

std::string TrimmedValue(const TStringList& params, std::string_view name) {
  return std::string(TrimBlanks(params.Value(name)));
}

// "1"/"0", "true"/"false", "yes"/"no", "on"/"off", in any letter case.
std::optional<bool> SwitchValue(const TStringList& params, std::string_view name) {
  const std::string text = AsciiLower(TrimmedValue(params, name));
  // An empty or missing value means not given, not false.
  if (text.empty()) return std::nullopt;
  if (text == "1" || text == "true" || text == "yes" || text == "on") return true;
  if (text == "0" || text == "false" || text == "no" || text == "off") return false;
  throw std::invalid_argument(std::string(name) + ": \"" + text + "\" is not one of 1, 0, true, false, yes, no");
}

std::optional<int> ParallelValue(const TStringList& params) {
  const std::string text = TrimmedValue(params, "parallel");
  if (text.empty()) return std::nullopt;
  int value = 0;
  // "4x" parses as 4 but leaves the end short of the text's end, so it is refused like "0" or a
  // value past kMaxParallelItems.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 ||
      value > TConvertMiscOptions::kMaxParallelItems) {
    throw std::invalid_argument("parallel: \"" + text + "\" is not a number of items from 1 to " +
                                std::to_string(TConvertMiscOptions::kMaxParallelItems));
  }
  return value;
}

}  // namespace

TSessionRunOverrides TSessionRunOverrides::FromParams(const TStringList& params) {
  TSessionRunOverrides overrides;
  if (const std::string strategy = TrimmedValue(params, "write_strategy"); !strategy.empty()) {
    try {
      // Rewraps the check's message so that it names the parameter.
      overrides.WriteStrategy = CheckWriteStrategy(strategy);
    } catch (const std::invalid_argument& e) {
      throw std::invalid_argument(std::string("write_strategy: ") + e.what());
    }
  }
  overrides.Verify = SwitchValue(params, "verify");
  // Parsed in the order verify, parallel, resume, so the first bad one is the one reported.
  overrides.ParallelItems = ParallelValue(params);
  overrides.Resume = SwitchValue(params, "resume");
  return overrides;
}

void TSessionRunOverrides::ApplyTo(TConvertSession& session) const {
  if (!WriteStrategy.empty()) {
    // Both casts are tried. A destination of neither kind keeps its own strategy unchanged.
    if (auto* table = dynamic_cast<TTableDestOptions*>(&session.DestSetOptions().DestOptions()))
      table->TableOptions().WriteStrategy = WriteStrategy;
    // Many tables: each item's table takes the strategy of the whole set.
    if (auto* many = dynamic_cast<TNItemDestSetOptions*>(&session.DestSetOptions())) {
      if (auto* contain = dynamic_cast<TSchemaContainOptions*>(&many->ContainOptions()))
        contain->BatchOptions().WriteStrategy = WriteStrategy;
    }
  }
  TConvertMiscOptions& misc = session.MiscOptions();
  // Only given settings overwrite; an absent optional leaves the session's value.
  if (Verify) misc.Verify = *Verify;
  if (ParallelItems) misc.ParallelItems = *ParallelItems;
  if (Resume) misc.Resume = *Resume;
}

}  // namespace larkspan
