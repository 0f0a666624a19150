// A CUPS print server of a test's own: cupsd started in the foreground with
// its configuration, spool, cache and logs in a temporary folder, listening
// on a local socket only, and stopped when the object goes. While it runs,
// libcups in this process (and every program the test starts) talks to it
// and to no other server.
//
// Its printers take PDF through the standard pdftopdf filter, on the papers
// a test names (A4 and DL unless it says) with a printable border of 12
// points on each, and hand what they print to a listener of the test on the
// loopback interface, so that a test reads the very bytes a printer would
// have been sent.
//
//   CupsServer cups;
//   ASSERT_TRUE(cups.Start()) << cups.error();
//   ASSERT_TRUE(cups.AddPrinter("Kansliet")) << cups.error();
//   ... print to "Kansliet" ...
//   const CupsServer::Job job = cups.WaitForJob(id);  // completed, with its media
//   const std::string printed = cups.WaitForPrinted(1)[0];
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include <sys/types.h>

#include "support/testsupport.h"

namespace medl::test {

class CupsServer {
 public:
  // Whether cupsd, its admin programs and the pdftopdf filter are installed.
  static bool Installed();

  CupsServer();
  ~CupsServer();
  CupsServer(const CupsServer&) = delete;
  CupsServer& operator=(const CupsServer&) = delete;

  // Whether the server can be given a spool of its own on a full disk: a
  // file system of its own mount namespace (unshare and mount, as root).
  static bool CanFillSpool();

  // Before Start: the server keeps its spool (the documents of its jobs and
  // of its printers' drivers) on a small file system of its own.
  void SpoolOnSmallDisk() { small_spool_ = true; }
  // Fills that file system, so that no document can be written there ("No
  // space left on device" in the server's log); false when it cannot.
  bool FillSpool();

  // Whether the server can check passwords of a test's own: PAM's wrapper
  // and its matrix module (libpam-wrapper).
  static bool CanCheckPasswords();

  // A user name and password the server knows.
  struct Account {
    std::string user;
    std::string password;
  };
  // Before Start: the printers ask for a login (HTTP Basic, checked by PAM
  // against these accounts and nothing of the machine's), and only the
  // user named may print; another account that logs in is forbidden.
  void RequireLogin(std::vector<Account> accounts, std::string may_print) {
    accounts_ = std::move(accounts);
    may_print_ = std::move(may_print);
  }

  // Starts the server and points libcups at it; false (with the reason in
  // error()) when it does not answer within half a minute.
  bool Start();
  // Stops the server; libcups stays pointed at its socket, where nothing
  // answers any more.
  void Stop();

  // Adds a printer of that name (UTF-8) that takes jobs at once, on the
  // papers named as its driver names them ("A4", "Letter", "EnvDL"), the
  // first its own.
  bool AddPrinter(const std::string& name, const std::vector<std::string>& papers = {"A4", "EnvDL"});
  // Runs one of the server's admin programs with these arguments
  // ("cupsreject", {"Kansliet"}); false, with its output in error(), when
  // it fails.
  bool Admin(const std::string& program, const std::vector<std::string>& args);

  // A job as the server tells it.
  struct Job {
    int id = 0;
    int state = 0;  // IPP job-state: 3 pending, 4 held, 5 processing, 6 stopped, 7 canceled, 8 aborted, 9 completed
    std::string printer;
    std::string name;
    std::string media;        // the media the job asked for
    int orientation = 0;      // orientation-requested: 3 portrait, 4 landscape
    std::string user;         // job-originating-user-name
    std::string format;       // document-format of its document
  };
  // The job of that number; id 0 when the server has none.
  Job JobOf(int id);
  // Waits up to half a minute for the job to reach a final state (or the
  // state given), and returns it as it then is.
  Job WaitForJob(int id, int state = 0);
  // The numbers of the jobs the server keeps (done and not done).
  std::vector<int> Jobs();

  // What the printers were sent, one file's bytes per job, in order.
  std::vector<std::string> Printed();
  // Waits up to half a minute for that many jobs to have been sent out.
  std::vector<std::string> WaitForPrinted(std::size_t count);

  const std::string& socket() const { return socket_; }
  const std::string& error() const { return error_; }
  // The tail of the server's error log, for a test's failure message.
  std::string Log() const;

 private:
  void Listen();

  TempDir dir_;
  std::string socket_;
  pid_t server_ = -1;
  bool small_spool_ = false;
  std::vector<Account> accounts_;
  std::string may_print_;
  std::string error_;
  int listener_ = -1;
  int port_ = 0;
  std::thread listening_;
  std::atomic<bool> stopping_{false};
  mutable std::mutex printed_mutex_;
  std::vector<std::string> printed_;
};

// The first page of a PDF file, width and height in points as it stands
// (its /Rotate applied), as pdfinfo reads it; {0, 0} when it cannot.
std::pair<int, int> ShownPageSize(const std::string& file);

}  // namespace medl::test
