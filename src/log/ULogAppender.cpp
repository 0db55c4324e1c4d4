/*
 * Maps each log level to its bracketed, tab-ended tag. A value outside the enumeration gets an
 * empty tag.
 */
#include "log/ULogAppender.h"

namespace larkspan {

std::string_view LogLevelTag(TLogLevel level) {
  switch (level) {
    case TLogLevel::Debug: return "[debug]\t";
    case TLogLevel::Info: return "[info]\t";
    case TLogLevel::Warn: return "[warn]\t";
    case TLogLevel::Error: return "[error]\t";
    case TLogLevel::Fatal: return "[fatal]\t";
  }
  return "";
}

}  // namespace larkspan
