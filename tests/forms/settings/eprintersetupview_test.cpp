// The printer set-up dialog on the screen, over the printers of a CUPS
// server of the test's own: opened from the settings dialog's "skrivare"
// button as a user opens it, a queue chosen there keeps the set-up's paper
// and orientation all the way to the print server, a queue that does not
// take the paper says what it takes instead, and the set-up's paper comes
// back on a queue that takes it, on the default queue when the set-up's is
// gone, and on the PDF printer when the server does not answer.
#include "forms/settings/eprintersetupview.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/codepage.h"
#include "base/ecountform.h"
#include "base/emsgtxt.h"
#include "base/glodefs.h"
#include "base/printers.h"
#include "forms/print/ewrite32.h"
#include "forms/qt/qtprinters.h"
#include "forms/qt/qtprintsurface.h"
#include "forms/settings/choosers.h"
#include "forms/settings/ekonfig32.h"
#include "forms/settings/ekonfig32view.h"
#include "forms/settings/eprintersetup.h"
#include "kit/programstate.h"
#include "kit/qtapp.h"
#include "support/cupsserver.h"

namespace medl {
namespace {

using test::Child;

using test::WhenShows;

class PrinterSetupViewTest : public test::ProgramStateTest {
 protected:
  void SetUp() override {
    test::ProgramStateTest::SetUp();
    MEDL_NEED_TOOL(test::CupsServer::Installed(), "cupsd, its admin programs and cups-filters (the cups package)");
    ASSERT_TRUE(cups.Start()) << cups.error();
    ASSERT_TRUE(cups.AddPrinter("Hallen", {"A4", "Letter"})) << cups.error();
    ASSERT_TRUE(cups.AddPrinter("Kansliet")) << cups.error();
    printers = std::make_unique<QtPrinters>();
    SetPrinters(printers.get());
    SetPrintSurfaces(&QtSurfaces());
    SetCounterViews(&views);
    SetPrinterChooser(&chooser);
    SetViewMaker<TEKonfigDlg>([](TEKonfigDlg& form) { return std::make_unique<QtKonfigDlg>(form); });
    SetViewMaker<TPrinterSetupDlg>([](TPrinterSetupDlg& form) { return std::make_unique<QtPrinterSetupDlg>(form); });
  }
  void TearDown() override {
    SetViewMaker<TPrinterSetupDlg>({});
    SetViewMaker<TEKonfigDlg>({});
    SetPrinterChooser(nullptr);
    SetCounterViews(nullptr);
    SetPrintSurfaces(nullptr);
    SetPrinters(nullptr);
    test::ProgramStateTest::TearDown();
  }

  // Opens the settings dialog on label set-up 10 ("Giroblanketter"), presses
  // its "skrivare" button and runs `user` in the printer dialog; the
  // settings dialog is then closed with OK. The printer line the settings
  // dialog showed is in konfig_line.
  void ChooseForTheSlips(const std::function<void(QWidget&)>& user) {
    if (!slips_stored) InitGloDefs(kThisAppNr, true);
    TEKonfigDlg form;
    bool shown = false;
    WhenShows("EKonfigDlg", [&](QWidget* dlg) {
      Child<QTabWidget>(*dlg, "KonfigPageControl")->setCurrentIndex(1);
      Child<SetupTabBar>(*dlg, "EtikettTabControl")->Choose(10);
      EXPECT_EQ(Child<QLineEdit>(*dlg, "etikettnamn")->text(), "Giroblanketter");
      konfig_line = Child<QLineEdit>(*dlg, "EtSkrivarval")->text();
      WhenShows("printersetupdialog", [&](QWidget* setup) {
        shown = true;
        test::Screenshot(*setup, "printersetupdialog");
        user(*setup);
      });
      Child<QPushButton>(*dlg, "etikettDlgBtn2")->click();
      Child<QPushButton>(*dlg, "BitBtn1")->click();
    });
    EXPECT_EQ(form.ShowModal(), mr::kOk);
    EXPECT_TRUE(shown);
    ASSERT_TRUE(ReopenKonfigFile());
    ASSERT_TRUE(ReadEtikettEnv(10));
    CloseKonfigFile();
  }
  // Set-up 10 as the configuration file keeps it: the slips' DL, landscape,
  // on that printer.
  void StoreTheSlipsOn(const char* device) {
    InitGloDefs(kThisAppNr, true);
    slips_stored = true;
    ASSERT_TRUE(ReopenKonfigFile());
    ASSERT_TRUE(ReadEtikettEnv(10));
    PrinterSetupRec& p = CurEtikettEnv.Printer;
    p.Valid = 1;
    p.Device = device;
    p.Driver = device;
    p.DevMode = MakeDevMode(device, devmode::kLandscape, devmode::kPaperDlEnvelope);
    PackDevNames(p);
    WriteEtikettEnv(10);
    CloseKonfigFile();
  }
  // What the dialog shows: the printer, the paper, whether landscape, and
  // whether the note is there.
  static void ExpectShown(QWidget& setup, const char* printer, const char* paper, bool noted) {
    EXPECT_EQ(Child<QComboBox>(setup, "printers")->currentText().toStdString(), printer);
    EXPECT_EQ(Child<QComboBox>(setup, "papers")->currentText().toStdString(), paper);
    EXPECT_TRUE(Child<QRadioButton>(setup, "landscape")->isChecked());
    EXPECT_EQ(Child<QLabel>(setup, "note")->isVisibleTo(&setup), noted);
  }
  // What OK stored in the set-up.
  static void ExpectStored(const PrinterSetupRec& stored, const std::string& device, std::int16_t paper,
                           std::int16_t orientation) {
    EXPECT_EQ(stored.Device.str(), device);
    EXPECT_EQ(stored.PaperSize(), paper);
    EXPECT_EQ(stored.Orientation(), orientation);
  }
  // A job on the set-up reaches the queue on DL, landscape.
  void ExpectAJobReachesTheQueueAsDl(const PrinterSetupRec& setup) {
    ResetMsgState();
    ASSERT_TRUE(PrinterInit("giro", setup, nullptr));
    PrintWriteLn("Inbetalning");
    ASSERT_TRUE(PrinterExit(true));
    const std::string status = MsgBuf.str();
    const std::string job_at = "som jobb ";
    ASSERT_NE(status.find(job_at), std::string::npos) << status;
    const test::CupsServer::Job job = cups.WaitForJob(std::stoi(status.substr(status.find(job_at) + job_at.size())));
    EXPECT_EQ(job.state, 9) << cups.Log();
    EXPECT_EQ(job.printer, setup.Device.str());
    EXPECT_EQ(job.media, "iso_dl_110x220mm");
    EXPECT_EQ(job.orientation, 4);
  }
  // The user picks the printer in the list by typing its first letters.
  // Letters typed before are forgotten, as after the pause a user makes
  // between two picks.
  static void PickPrinter(QWidget& setup, const char* name) {
    auto* list = Child<QComboBox>(setup, "printers");
    list->setFocus();
    list->view()->keyboardSearch(QString());
    test::TypeKeys(list, QString::fromUtf8(name).left(3));
    EXPECT_EQ(list->currentText().toStdString(), name);
  }

  test::CupsServer cups;
  std::unique_ptr<QtPrinters> printers;
  HeadlessCountViews views;
  DialogPrinterChooser chooser;
  QApplication& app = test::App();
  QString konfig_line;
  bool slips_stored = false;
};

TEST_F(PrinterSetupViewTest, AQueueChosenForTheSlipsKeepsTheirDlPaperLandscapeToThePrintServer) {
  ChooseForTheSlips([](QWidget& setup) {
    auto* papers = Child<QComboBox>(setup, "papers");
    EXPECT_EQ(papers->currentText(), "Envelope DL");
    EXPECT_TRUE(Child<QRadioButton>(setup, "landscape")->isChecked());
    PickPrinter(setup, "Kansliet");
    EXPECT_EQ(papers->currentText(), "Envelope DL");
    EXPECT_TRUE(Child<QRadioButton>(setup, "landscape")->isChecked());
    EXPECT_FALSE(Child<QLabel>(setup, "note")->isVisibleTo(&setup));
    Child<QPushButton>(setup, "BitBtn1")->click();
  });
  ExpectStored(CurEtikettEnv.Printer, "Kansliet", devmode::kPaperDlEnvelope, devmode::kLandscape);
  ExpectAJobReachesTheQueueAsDl(CurEtikettEnv.Printer);
}

TEST_F(PrinterSetupViewTest, AQueueWithoutDlAndBackShowsDlAgainAndTheSlipsReachTheServerAsDl) {
  StoreTheSlipsOn("Kansliet");
  ChooseForTheSlips([](QWidget& setup) {
    ExpectShown(setup, "Kansliet", "Envelope DL", false);
    const QSize at_first = setup.size();
    PickPrinter(setup, "Hallen");
    ExpectShown(setup, "Hallen", "A4", true);
    PickPrinter(setup, "Kansliet");
    ExpectShown(setup, "Kansliet", "Envelope DL", false);
    EXPECT_EQ(setup.size(), at_first) << "the note's room given back";
    test::Screenshot(setup, "printersetupdialog-back");
    Child<QPushButton>(setup, "BitBtn1")->click();
  });
  ExpectStored(CurEtikettEnv.Printer, "Kansliet", devmode::kPaperDlEnvelope, devmode::kLandscape);
  ExpectAJobReachesTheQueueAsDl(CurEtikettEnv.Printer);
}

TEST_F(PrinterSetupViewTest, TheSetUpsQueueRemovedAtTheServerStartsOnTheDefaultQueueWithTheSetUpsPaper) {
  ASSERT_TRUE(cups.AddPrinter("Kontor")) << cups.error();
  StoreTheSlipsOn("Kontor");
  ASSERT_TRUE(cups.Admin("lpadmin", {"-x", "Kontor"})) << cups.error();
  ASSERT_TRUE(cups.Admin("lpadmin", {"-d", "Kansliet"})) << cups.error();
  ChooseForTheSlips([](QWidget& setup) {
    ExpectShown(setup, "Kansliet", "Envelope DL", false);
    Child<QPushButton>(setup, "BitBtn1")->click();
  });
  EXPECT_EQ(konfig_line, QString::fromUtf8("Kontor (ej installerad)"));
  ExpectStored(CurEtikettEnv.Printer, "Kansliet", devmode::kPaperDlEnvelope, devmode::kLandscape);
  ExpectAJobReachesTheQueueAsDl(CurEtikettEnv.Printer);
}

TEST_F(PrinterSetupViewTest, WithTheServerDownThePdfPrinterIsOfferedOnTheSetUpsPaper) {
  StoreTheSlipsOn("Kansliet");
  cups.Stop();
  ChooseForTheSlips([](QWidget& setup) {
    EXPECT_EQ(Child<QComboBox>(setup, "printers")->count(), 1);
    ExpectShown(setup, kPdfPrinterName, "Envelope DL", false);
    test::Screenshot(setup, "printersetupdialog-noserver");
    Child<QPushButton>(setup, "BitBtn1")->click();
  });
  EXPECT_EQ(konfig_line, QString::fromUtf8("Kansliet (utskriftsservern svarar inte)"));
  ExpectStored(CurEtikettEnv.Printer, kPdfPrinterName, devmode::kPaperDlEnvelope, devmode::kLandscape);
}

TEST_F(PrinterSetupViewTest, AQueueThatDoesNotTakeThePaperSaysWhatItTakesAndThatIsStored) {
  ChooseForTheSlips([](QWidget& setup) {
    PickPrinter(setup, "Hallen");
    auto* papers = Child<QComboBox>(setup, "papers");
    EXPECT_EQ(papers->currentText(), "A4") << "its own paper";
    EXPECT_EQ(papers->count(), 2) << "A4 and Letter, as its driver names them";
    auto* note = Child<QLabel>(setup, "note");
    EXPECT_TRUE(note->isVisibleTo(&setup));
    EXPECT_EQ(note->text(),
              QString::fromUtf8("Skrivaren \"Hallen\" tar inte papperet \"Envelope DL\": utskrifterna blir på \"A4\""));
    test::Screenshot(setup, "printersetupdialog-note");
    auto* portrait = Child<QRadioButton>(setup, "portrait");
    EXPECT_GE(portrait->height(), portrait->sizeHint().height()) << "the dialog grew to hold the note";
    Child<QRadioButton>(setup, "portrait")->click();
    Child<QPushButton>(setup, "BitBtn1")->click();
  });
  ExpectStored(CurEtikettEnv.Printer, "Hallen", devmode::kPaperA4, devmode::kPortrait);
}

}  // namespace
}  // namespace medl
