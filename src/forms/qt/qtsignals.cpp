/*
 * Turns SIGTERM, SIGINT and, unless it was ignored at start, SIGHUP into a call on the Qt event
 * loop through a pipe. The handler only writes a byte into the non-blocking pipe, and the notifier
 * made in the constructor drains the read end and then calls on_signal_. InstallHandlers creates
 * the pipe and makes the SIGHUP choice just once, so it may run again. The destructor gives the
 * signals back their default action.
 */
#include "forms/qt/qtsignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <cerrno>

namespace medl {
namespace {

// The pipe's read and write ends. They stay -1 until InstallHandlers makes the pipe, and the
// handler skips its write while the write end is -1.
int g_pipe[2] = {-1, -1};
// Whether the hang-up is the program's to handle: not when the program was
// started with it ignored (nohup), which stays so.
bool g_hangup_decided = false;
bool g_hangup = false;

extern "C" void OnTerminationSignal(int) {
  // Only async-signal-safe work: one byte into the pipe.
  const int saved = errno;
  const char byte = 1;
  // If the pipe is full, the byte is dropped, but the bytes already waiting still wake the
  // notifier.
  if (g_pipe[1] >= 0) (void)!::write(g_pipe[1], &byte, 1);
  errno = saved;
}

void SetAction(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  if (g_hangup) sigaction(SIGHUP, &action, nullptr);
}

}  // namespace

bool TerminationSignals::InstallHandlers() {
  if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    g_pipe[0] = g_pipe[1] = -1;
    return false;
  }
  if (!g_hangup_decided) {
    struct sigaction before {};
    g_hangup = sigaction(SIGHUP, nullptr, &before) == 0 && before.sa_handler != SIG_IGN;
    g_hangup_decided = true;
  }
  SetAction(OnTerminationSignal);
  return true;
}

TerminationSignals::TerminationSignals(std::function<void()> on_signal) : on_signal_(std::move(on_signal)) {
  if (!InstallHandlers()) return;
  notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read);
  QObject::connect(notifier_, &QSocketNotifier::activated, notifier_, [this] {
    char bytes[64];
    // The read end is non-blocking, so this loop stops once the pipe is empty. Because every
    // waiting byte is drained, a burst of signals gives a single call.
    while (::read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
    if (on_signal_) on_signal_();
  });
}

TerminationSignals::~TerminationSignals() {
  SetAction(SIG_DFL);
  delete notifier_;
}

}  // namespace medl
