// The printer set-up dialog "välj skrivare" that a set-up's "skrivare"
// button opens: the printer, the paper and the orientation, starting from
// the set-up's own. It works on the application's printer (Printers()):
// it starts at the current printer with the paper and orientation of its
// device mode, and on OK makes the chosen printer current with a device
// mode of what the dialog showed.
//
// The paper it starts with (the set-up's own) is the one it comes back to:
// every printer shown that takes it shows it, whatever a printer between
// showed; a printer whose driver does not name it shows its own paper, and
// the dialog's note says so ("Skrivaren "X" tar inte papperet "Envelope
// DL": ..."). A paper the user chooses becomes the one it comes back to.
// The orientation stays as chosen on every printer.
//
//   TPrinterSetupDlg dialog;
//   if (dialog.ShowModal() == mr::kOk) PrinterGetDevice(...);  // the chosen one
//
// Texts are Windows-1252.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/printers.h"
#include "forms/bases/emodal.h"
#include "forms/settings/choosers.h"

namespace medl {

class PrinterSetupView : public ModalView {};

class TPrinterSetupDlg : public TModalForm<TPrinterSetupDlg, PrinterSetupView> {
 public:
  TPrinterSetupDlg();

  // ---- What the view shows ----
  const std::vector<std::string>& PrinterNames() const { return printers_; }
  int PrinterIndex() const { return printer_; }
  const std::vector<PaperChoice>& Papers() const { return papers_.papers; }
  int PaperIndex() const;
  bool Landscape() const { return landscape_; }
  const std::string& StatusText() const { return status_; }

  // ---- Events ----
  void PrinterChange(int index);
  void PaperChange(int index);
  void OrientationChange(bool landscape);
  void BitBtn1Click();  // OK
  void BitBtn2Click() { Close(mr::kCancel); }

 private:
  // The shown printer's papers, and the wanted paper when it takes it.
  void LoadPapers();
  std::string PaperName(std::int16_t id) const;

  std::vector<std::string> printers_;
  int printer_ = 0;
  PrinterPapers papers_;
  std::int16_t paper_ = devmode::kPaperA4;  // shown
  // The paper the dialog comes back to, and its name.
  std::int16_t wanted_ = devmode::kPaperA4;
  std::string wanted_name_;
  bool landscape_ = false;
  std::int16_t resolution_ = 0;
  std::string status_;
};

// The printer chooser of the settings dialog (choosers.h): this dialog. It
// answers Cancel when no view of it can be shown.
class DialogPrinterChooser : public PrinterChooserService {
 public:
  bool Choose(WindowHandle owner) override;
};

}  // namespace medl
