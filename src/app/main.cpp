// The program block: one running copy only, the splash screen, the title,
// the main window and the message loop. A SIGTERM, SIGINT or SIGHUP (the
// session logging out, Ctrl+C in a terminal, the terminal closed) closes the
// main window in the normal order, so a running export is cancelled, the
// record files are closed and the configuration is written.
// The Qt services (with Qt's own texts in Swedish, the print surfaces and
// the picture reader) and the Qt views are installed first, before anything
// is shown or printed.
#include <QApplication>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/efirst.h"
#include "base/services.h"
#include "forms/main/qtformviews.h"
#include "forms/qt/qtservices.h"
#include "forms/qt/qtsignals.h"
#include "windows/esplashformview.h"
#include "windows/gumainformview.h"
#include "windows/modelclubdata.h"
#include "windows/qtwindowviews.h"

using namespace medl;

int main(int argc, char** argv) {
  // A file that meets the file-size limit gets a write error the program
  // reports, instead of the signal that would end it there.
  std::signal(SIGXFSZ, SIG_IGN);
  // Signals that arrive while the program starts wait until the loop runs.
  TerminationSignals::InstallHandlers();
  QApplication app(argc, argv);
  InstallQtServices();
  InstallQtFormViews();
  InstallQtWindowViews();

  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  ModelClubData data(args);
  std::unique_ptr<MainWindow> window;
  TerminationSignals on_termination([&window] { EndSession(window.get()); });

  switch (CheckInstance()) {
    case InstanceCheck::kFirst: break;
    case InstanceCheck::kRunning: MessageBoxes().Show(W("medlvorp körs redan"), "info", mb::kOk); return 0;
    case InstanceCheck::kRefused:
      // Whether another copy runs cannot be told: two on one configuration
      // would overwrite each other's files.
      MessageBoxes().Show(InstanceRefusalText(), "error", mb::kOk | mb::kIconHand);
      return 1;
  }

  auto splash = std::make_unique<TSplashScreen>();
  splash->show();
  splash->repaint();
  QCoreApplication::processEvents();
  SetApplicationTitle("medlemsvorp w64");

  window = std::make_unique<MainWindow>(data);
  splash.reset();
  if (ClosingDown()) {
    window->close();
    return 0;
  }
  window->show();
  const int result = app.exec();
  window.reset();
  return result;
}
