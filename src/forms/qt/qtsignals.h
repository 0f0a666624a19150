// A desktop session that logs out sends SIGTERM, a terminal sends SIGINT
// (Ctrl+C) or, when it is closed, SIGHUP: the program then closes its main
// window in the normal order (a running export cancelled, record files
// closed, configuration written). A SIGHUP that was ignored when the program
// started (nohup) stays ignored. The signal handler only writes one byte
// into a pipe; the Qt event loop reads it and makes the call.
#pragma once

#include <functional>

class QSocketNotifier;

namespace medl {

class TerminationSignals {
 public:
  // Installs the handlers of SIGTERM, SIGINT and SIGHUP. Signals that
  // arrive before a TerminationSignals exists wait in the pipe. May be
  // called before the QApplication exists, and more than once.
  static bool InstallHandlers();

  // Calls on_signal on the event loop once for each burst of signals.
  // Needs the QCoreApplication; installs the handlers when not done yet.
  explicit TerminationSignals(std::function<void()> on_signal);
  // Stops listening and gives the signals their default action back.
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 private:
  QSocketNotifier* notifier_ = nullptr;
  std::function<void()> on_signal_;
};

}  // namespace medl
