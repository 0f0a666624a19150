// A MariaDB server of a test's own: a fresh data folder made by
// mariadb-install-db, the server started as the current user with
// --no-defaults on a socket in a temporary folder (its temporary tables in
// one of its own), without networking, in
// sql_mode STRICT_ALL_TABLES (backslash escapes on), and shut down when the
// object goes. The client talks latin1, which is MariaDB's Windows-1252,
// unless the options of a run name another --default-character-set (the
// last one given counts).
#pragma once

#include <string>
#include <vector>
#include <sys/types.h>

#include "support/testsupport.h"

namespace medl::test {

class MariaDbServer {
 public:
  // Whether the server, the installer and the client are installed.
  static bool Installed();

  MariaDbServer() = default;
  ~MariaDbServer();
  MariaDbServer(const MariaDbServer&) = delete;
  MariaDbServer& operator=(const MariaDbServer&) = delete;

  // Makes the data folder and starts the server; false (with the reason in
  // error()) when it does not answer within half a minute.
  bool Start();
  // Runs the client on database `db` (empty: none) with the statements of
  // the file at `script_path`, or with `statements` when no file is given,
  // and with the client options given (such as "--force"). The output
  // (tab-separated, no column names) goes to `output`; the client's exit
  // code is returned.
  int Run(const std::string& db, const std::string& statements, std::string& output,
          const std::string& script_path = "", const std::vector<std::string>& options = {});
  const std::string& error() const { return error_; }

 private:
  TempDir dir_;
  std::string socket_;
  pid_t server_ = -1;
  std::string error_;
};

}  // namespace medl::test
