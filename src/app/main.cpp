// The program block: one running copy only, the splash screen, the title,
// the main window and the message loop. A SIGTERM or SIGINT (the session
// logging out, Ctrl+C in a terminal) closes the main window in the normal
// order, so the record files are closed and the configuration is written.
#include <QApplication>

#include <memory>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/efirst.h"
#include "base/services.h"
#include "forms/qtformviews.h"
#include "forms/qtservices.h"
#include "forms/qtsignals.h"
#include "windows/esplashform.h"
#include "windows/gumainformview.h"
#include "windows/modelclubdata.h"
#include "windows/qtwindowviews.h"

using namespace medl;

int main(int argc, char** argv) {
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

  if (!FirstInstance()) {
    MessageBoxes().Show(W("medlvorp körs redan"), "info", mb::kOk);
    return 0;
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
