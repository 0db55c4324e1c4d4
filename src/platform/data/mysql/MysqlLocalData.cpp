/*
 * Replaces Connector/C's LOAD DATA LOCAL INFILE callbacks. With no user data, InitFeed fails and
 * FeedError reports the refusal text. RunWithLocalData installs the callbacks over a TFeed on its
 * stack, so that ReadFeed copies from the TLocalDataSource, and reinstalls the refusal once the
 * query returns. An exception from the source is parked in the feed and rethrown after the query.
 */
#include "platform/data/mysql/MysqlLocalData.h"

#include <errmsg.h>
#include <mysqld_error.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <string_view>

#include "platform/data/DataError.h"
#include "platform/data/mysql/MysqlError.h"

namespace larkspan::data {
namespace {

constexpr std::string_view kRefused = "LOAD DATA LOCAL INFILE: this program sends no files";
// MySQL 8 servers refuse with 3948 (ER_CLIENT_LOCAL_FILES_DISABLED).
constexpr unsigned kMysqlLocalFilesDisabled = 3948;

struct TFeed {
  TLocalDataSource* Source;
  std::exception_ptr Failure;
};

int InitFeed(void** info, const char*, void* userdata) {
  *info = userdata;
  // A nonzero result fails the request; with no feed installed, that happens to every request.
  return userdata == nullptr ? 1 : 0;
}

int ReadFeed(void* info, char* buffer, unsigned int size) {
  auto* feed = static_cast<TFeed*>(info);
  try {
    const std::size_t read = feed->Source->Read(buffer, size);
    // A source that claims to have read more than the buffer holds is clamped to size.
    return static_cast<int>(std::min<std::size_t>(read, size));
  } catch (...) {
    // The library must not see an exception pass through it.
    feed->Failure = std::current_exception();
    // Returning -1 ends the load as failed; FeedError then reports the parked exception's text.
    return -1;
  }
}

void EndFeed(void*) {}

int FeedError(void* info, char* message, unsigned int size) {
  const auto* feed = static_cast<const TFeed*>(info);
  std::string_view text = kRefused;
  std::string failure;
  if (feed != nullptr && feed->Failure) {
    try {
      std::rethrow_exception(feed->Failure);
    } catch (const std::exception& error) {
      failure = error.what();
    } catch (...) {
      failure = "reading the rows failed";
    }
    text = failure;
  }
  // Copies at most size - 1 bytes and always ends with a terminator; for example, size 8 holds 7
  // characters.
  if (size > 0) {
    const std::size_t length = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(message, text.data(), length);
    message[length] = '\0';
  }
  return CR_UNKNOWN_ERROR;
}

// Counts as a refusal either a server-side refusal, recognised by its number, or the client's own
// refusal, recognised by its text.
bool IsRefusal(unsigned error, std::string_view message) {
  return error == ER_NOT_ALLOWED_COMMAND || error == ER_LOAD_INFILE_CAPABILITY_DISABLED ||
         error == kMysqlLocalFilesDisabled ||
         (error == CR_UNKNOWN_ERROR && (message == kRefused || message.find("forbidden") != message.npos));
}

}  // namespace

void InstallLocalDataRefusal(MYSQL* mysql) {
  mysql_set_local_infile_handler(mysql, InitFeed, ReadFeed, EndFeed, FeedError, nullptr);
}

TLocalDataOutcome RunWithLocalData(MYSQL* mysql, const std::string& sql, TLocalDataSource& source) {
  TFeed feed{&source, nullptr};
  mysql_set_local_infile_handler(mysql, InitFeed, ReadFeed, EndFeed, FeedError, &feed);
  const int failed = mysql_real_query(mysql, sql.data(), static_cast<unsigned long>(sql.size()));
  // Restored before any throw, so the handler never keeps a pointer to feed after feed leaves
  // scope.
  InstallLocalDataRefusal(mysql);
  // The source's own exception takes precedence over the library's generic error.
  if (feed.Failure) std::rethrow_exception(feed.Failure);
  if (failed != 0) {
    const unsigned error = mysql_errno(mysql);
    if (IsRefusal(error, mysql_error(mysql)))
      throw ELocalDataRefused(mysql_error(mysql), static_cast<int>(error), mysql_sqlstate(mysql));
    ThrowMysqlError(mysql);
  }
  TLocalDataOutcome outcome;
  outcome.RowsAffected = static_cast<std::int64_t>(mysql_affected_rows(mysql));
  outcome.Warnings = mysql_warning_count(mysql);
  // A statement that answers with rows is no load; read them away.
  if (MYSQL_RES* result = mysql_store_result(mysql)) mysql_free_result(result);
  // Any further result sets are read and freed, so the connection is ready for its next command.
  while (mysql_next_result(mysql) == 0) {
    if (MYSQL_RES* result = mysql_store_result(mysql)) mysql_free_result(result);
  }
  return outcome;
}

}  // namespace larkspan::data
