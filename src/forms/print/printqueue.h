// Print jobs handed to the print system (CUPS, through libcups), so that
// every answer is read: a printer's queue is asked whether it takes jobs
// before a job is drawn, and the job's document, a PDF file of the
// printer's page, goes to the queue whole at the job's end, with the paper
// and orientation of the job's set-up. A job the print system does not take
// fails with the reason in words and the print system's own text; a job it
// takes has its number in the queue.
//
//   QueuePrintSurface queue({"Kontor", "medlvorp:medlemslista", file, "iso_a4_210x297mm", false},
//                           std::make_unique<PdfPrintSurface>(file, page));
//   if (!queue.Begin(job)) Tell(*queue.BeginFailure());  // refused: nothing drawn
//   ... draw ...
//   if (queue.End()) Note(queue.Delivery());  // job 12 in "Kontor"'s queue
//   else Tell(queue.EndFailure());
//
// Printer names, titles, files and texts are Windows-1252. The server is
// the one libcups is set to (CUPS_SERVER, or the system's).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/print/printsurface.h"

namespace medl {

// ---- Logging in to a print server ------------------------------------------
// A print server may ask for a user name and password before it takes a
// job (libcups asks its password callback). The program answers with a
// dialog of its own (forms/dialogs/eprintlogin.h), installed at start;
// tests install a scripted one. A login given serves the print server's
// later questions until it is forgotten (the end of a command of the print
// engine, PrintCommand); one it refused is asked for again, and once the
// user has declined, nothing more is asked until then.

struct QueueLoginRequest {
  std::string printer;  // the printer asked for
  std::string server;   // the print server ("localhost" for one on this machine)
  std::string user;     // the user name to offer
  bool refused = false; // the server refused the last user name and password given
};
struct QueueLogin {
  std::string user;
  std::string password;
};
class QueueLoginService {
 public:
  virtual ~QueueLoginService() = default;
  // The user name and password, nothing when the user declines. Texts are
  // Windows-1252.
  virtual std::optional<QueueLogin> Ask(const QueueLoginRequest& request) = 0;
};
QueueLoginService& QueueLogins();
// Installs the login dialog; nullptr restores the one without a display,
// which declines. The caller keeps ownership.
void SetQueueLogins(QueueLoginService* service);
// Forgets what was given and declined.
void ForgetQueueLogins();

// What a printer's queue says before a job is made.
struct QueueState {
  enum class Kind {
    kReady,      // takes jobs and prints them
    kPaused,     // takes jobs, which wait until the queue is resumed
    kRefusing,   // takes no jobs
    kGone,       // the print server has no printer of that name
    kNoServer,   // the print server does not answer
    kNotAllowed, // the print server does not let this user print there (or no login was given)
  };
  Kind kind = Kind::kReady;
  std::string words;  // why no job can be made, or the note of a paused queue
  std::string said;   // the print system's own text, when it gave one
};
QueueState QueueStateOf(const std::string& printer);

// Why the print server does not answer, in words with the system's own text
// ("utskriftsservern svarar inte (...)"); empty when it answers, and on a
// machine that has no print server (none named, none installed).
std::string PrintServerSilence();

// The print system's name of a paper of that size, upright, in tenths of a
// millimetre ("iso_a4_210x297mm"); empty when it has none.
std::string QueueMediaName(int width, int height);

// ---- The printers, as they describe themselves --------------------------------
// Asked through calls that leave no file behind: no printer's driver file
// is fetched (libcups writes a fetched copy into the temporary folder,
// which a program killed meanwhile would leave there).

// Whether the print server has a printer of that name.
bool QueueExists(const std::string& printer);
// The name of the system's default printer; empty when there is none.
std::string DefaultQueue();
// The printer's make and model, as its driver names it.
std::string QueueMakeAndModel(const std::string& printer);

// A paper a printer takes, upright, in hundredths of a millimetre.
struct QueuePaper {
  std::string media;  // the print system's name
  int width = 0;
  int length = 0;
};
struct QueuePapers {
  std::vector<QueuePaper> papers;  // empty when the printer names none
  QueuePaper preferred;            // its own paper (width 0 when it names none)
};
QueuePapers QueuePapersOf(const std::string& printer);

// The border the printer leaves unprinted on a paper of that name, in
// hundredths of a millimetre, upright; nothing when the printer does not
// say (a queue that is sent its pages as they are).
struct QueueMargins {
  int left = 0, top = 0, right = 0, bottom = 0;
};
std::optional<QueueMargins> QueueMediaMargins(const std::string& printer, const std::string& media);

// One document for a printer's queue.
struct QueueJob {
  std::string printer;
  std::string title;
  std::string file;   // the PDF document
  std::string media;  // the print system's paper name; empty: the printer's own
  bool landscape = false;
};

// What the print system answered for a job.
struct QueueAnswer {
  int job_id = 0;       // its number in the queue; 0 when it was not taken
  bool waiting = false; // the queue is paused once it has the job: the job waits in it
  std::string words;    // why it was not taken
  std::string said;     // the print system's own text
  bool taken() const { return job_id > 0; }
};
// Makes the job and sends its document.
QueueAnswer SubmitToQueue(const QueueJob& job);

// A fresh name for a job's document in the system's temporary folder; what
// a program killed before its job ended left there goes first.
std::string NewQueueDocumentFile();

// The surface of a printer's job: its pages go to `document`, a surface that
// writes the PDF file named in `job` (and nothing else), and at End that
// file goes to the queue. The file goes when the job ends, however it ends.
class QueuePrintSurface : public PrintSurface {
 public:
  QueuePrintSurface(QueueJob job, std::unique_ptr<PrintSurface> document);
  ~QueuePrintSurface() override;

  // Refuses (BeginFailure) when the queue takes no jobs, is gone, its
  // server does not answer, or does not let this user print there (a
  // login it asks for is asked for now, through QueueLogins()); a paused
  // queue takes the job.
  bool Begin(const PrintJobSpec& job) override;
  void NewPage() override;
  bool End() override;
  std::optional<PrintEndFailure> BeginFailure() const override { return begin_failure_; }
  PrintEndFailure EndFailure() const override { return end_failure_; }
  PrintDelivery Delivery() const override { return delivery_; }
  void Abort() override;
  bool Printing() const override;
  PrintDeviceInfo Device() const override;

 protected:
  void DoSelectFont(const FontSpec& font) override { document_->SelectFont(font); }
  bool DoMetrics(TextMetrics& out) override { return document_->Metrics(out); }
  int DoTextWidth(std::string_view text) override { return document_->TextWidth(text); }
  void DoText(int x, int y, std::string_view text) override { document_->Text(x, y, text); }
  void DoLine(int x1, int y1, int x2, int y2, int pen_width) override { document_->Line(x1, y1, x2, y2, pen_width); }
  void DoFrame(const PrintRect& rect) override { document_->Frame(rect); }
  void DoImage(const PrintRect& rect, const PrintImage& image) override { document_->Image(rect, image); }

 private:
  void RemoveDocument();

  QueueJob job_;
  std::unique_ptr<PrintSurface> document_;
  std::optional<PrintEndFailure> begin_failure_;
  PrintEndFailure end_failure_;
  PrintDelivery delivery_;
};

}  // namespace medl
