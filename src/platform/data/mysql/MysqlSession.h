#pragma once

#include <mysql.h>

#include <vector>

namespace larkspan::data {

// What the session needs from the statements of a connection when it closes.
class TMysqlSessionUser {
public:
  virtual ~TMysqlSessionUser() = default;
  // Whether rows or result sets of this user may still be on their way.
  virtual bool HasPendingResult() const = 0;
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

  // Refuses, as the client library would, while another user's result is
  // pending. Checked before the library is asked, because a refused command
  // leaves its error on the connection, where it would later pass for a
  // failure of the streaming result.
  void EnsureIdle(const TMysqlSessionUser* requester) const;

  // Closes a prepared statement handle. While some result is pending, the
  // close waits: the client library would otherwise read that other result
  // away (it drains whatever the connection is busy with before closing).
  void CloseStatementHandle(MYSQL_STMT* statement) noexcept;
  // Carries out the waiting closes once no result is pending.
  void CloseWaitingHandles() noexcept;

  // Releases every statement's results and handles, then the connection. A
  // result still streaming is abandoned by cutting the socket first, rather
  // than reading what may be millions of rows to their end.
  void Close() noexcept;

private:
  bool ResultPending(const TMysqlSessionUser* except = nullptr) const;

  MYSQL* handle_;
  bool useUnicode_;
  std::vector<TMysqlSessionUser*> users_;
  std::vector<MYSQL_STMT*> waitingCloses_;
};

}  // namespace larkspan::data
