#pragma once

#include <mysql.h>

#include <vector>

namespace larkspan::data {

// What the session needs from the statements of a connection when it closes.
class TMysqlSessionUser {
public:
  virtual ~TMysqlSessionUser() = default;
  // Whether rows or result sets of this user may still be on their way;
  // asked only of the connection's current owner.
  virtual bool HasPendingResult() const = 0;
  // Another command is about to run: this user's results, read to their
  // end, are no longer the connection's state.
  virtual void Disown() noexcept = 0;
  // Called while the connection still exists (but may be cut off).
  virtual void ReleaseResults() noexcept = 0;
  // Called after the connection is gone; the client library has already
  // detached prepared statements from it, so they only need freeing.
  virtual void ReleaseStatementHandles() noexcept = 0;
};

// One open connection handle shared by the connection object and its
// statements. Statements hold it by shared_ptr, so it outlives the
// connection object; once closed, Handle() refuses with EDatabaseError.
class TMysqlSession {
public:
  TMysqlSession(MYSQL* handle, bool useUnicode) : handle_(handle), useUnicode_(useUnicode) {}
  ~TMysqlSession() { Close(); }
  TMysqlSession(const TMysqlSession&) = delete;
  TMysqlSession& operator=(const TMysqlSession&) = delete;

  bool IsOpen() const { return handle_ != nullptr; }
  MYSQL* Handle() const;
  bool UseUnicode() const { return useUnicode_; }

  void Attach(TMysqlSessionUser* user) { users_.push_back(user); }
  void Detach(TMysqlSessionUser* user);

  // Called before every command: refuses, as the client library would,
  // while another user's result is pending, then makes requester (nullptr:
  // the connection itself) the owner of what the command leaves on the
  // connection. The refusal comes before the library is asked, because a
  // refused command leaves its error on the connection, where it would later
  // pass for a failure of the streaming result. The previous owner lets go of
  // its results (read to their end): the connection's state (more results,
  // the last reply's status) describes the new command from now on.
  void Claim(TMysqlSessionUser* requester);

  // Closes a prepared statement handle. While a result is pending, the close
  // waits: the client library would otherwise first wait for, or read away,
  // whatever the connection is busy with.
  void CloseStatementHandle(MYSQL_STMT* statement) noexcept;
  // Carries out the waiting closes once no result is pending.
  void CloseWaitingHandles() noexcept;

  // Releases every statement's results and handles, then the connection. A
  // result still streaming is abandoned by cutting the socket first, rather
  // than reading what may be millions of rows to their end.
  void Close() noexcept;

private:
  // Only the owner can have results pending.
  bool ResultPending(const TMysqlSessionUser* except = nullptr) const {
    return owner_ != nullptr && owner_ != except && owner_->HasPendingResult();
  }

  MYSQL* handle_;
  bool useUnicode_;
  std::vector<TMysqlSessionUser*> users_;
  TMysqlSessionUser* owner_ = nullptr;
  std::vector<MYSQL_STMT*> waitingCloses_;
};

}  // namespace larkspan::data
