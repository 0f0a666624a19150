/*
 * Holds the state of the printer set-up dialog. The constructor starts from the current printer,
 * or a PDF printer when there is none, and takes the paper, orientation and resolution from its
 * device mode. LoadPapers fills the shown printer's paper list and settles the shown paper against
 * the wanted one. Each event handler changes this state and then calls Refresh, so the view
 * redraws from the accessors. OK builds a device mode from the shown printer, orientation, paper
 * and kept resolution, and selects it. LoadPapers reads printer_ and wanted_, so both must be set
 * before it runs.
 */
#include "forms/settings/eprintersetup.h"

#include <algorithm>

#include "base/codepage.h"
#include "base/esmall.h"

namespace medl {

TPrinterSetupDlg::TPrinterSetupDlg() : printers_(Printers().PrinterNames()) {
  PrinterDevice current;
  if (!Printers().CurrentPrinter(current)) current = MakePdfPrinter();
  const DevModePage page = PageOfDevMode(current.devmode);
  landscape_ = page.landscape;
  resolution_ = page.resolution;
  // A current printer that is missing from the driver's list is put at the front of the list and
  // shown at index 0; otherwise printer_ is its position in the list.
  const auto at = std::find(printers_.begin(), printers_.end(), current.device);
  if (at == printers_.end()) printers_.insert(printers_.begin(), current.device);
  printer_ = static_cast<int>(at == printers_.end() ? 0 : at - printers_.begin());
  // A device mode that names no paper prints on the printer's own.
  wanted_ = page.paper > 0 ? page.paper : Printers().PapersOf(current.device).preferred;
  // papers_ is still empty here, so the name comes from FindPaper's table or the "papper nr" text;
  // LoadPapers replaces it with the driver's own name when the printer lists the paper.
  wanted_name_ = PaperName(wanted_);
  LoadPapers();
}

// A linear search of the shown printer's papers for paper_; it returns -1 when that paper is
// absent.
int TPrinterSetupDlg::PaperIndex() const {
  for (std::size_t i = 0; i < papers_.papers.size(); ++i)
    if (papers_.papers[i].id == paper_) return static_cast<int>(i);
  return -1;
}

// The shown printer's own name wins, then the known paper table, then a built-up text: an id of 9
// found in neither gives "papper nr 9".
std::string TPrinterSetupDlg::PaperName(std::int16_t id) const {
  for (const PaperChoice& p : papers_.papers)
    if (p.id == id) return p.name;
  if (const PaperInfo* known = FindPaper(id)) return known->name;
  return W("papper nr ") + std::to_string(id);
}

void TPrinterSetupDlg::LoadPapers() {
  // Clearing the note first means a note from an earlier printer never survives a switch; only the
  // fallback path below writes a new one.
  status_.clear();
  const std::string& name = printers_[static_cast<std::size_t>(printer_)];
  papers_ = Printers().PapersOf(name);
  paper_ = wanted_;
  // The printer lists the wanted paper, so it is shown under the driver's name and no note is
  // written.
  if (const int shown = PaperIndex(); shown >= 0) {
    wanted_name_ = papers_.papers[static_cast<std::size_t>(shown)].name;
    return;
  }
  if (papers_.any) {
    // A printer that takes any paper takes this one too.
    papers_.papers.push_back({wanted_, wanted_name_});
    return;
  }
  // The shown paper falls back to the printer's preferred paper when listed, to A4 when the list
  // is empty, and otherwise to the first paper. wanted_ stays unchanged, so the next printer that
  // takes it shows it again.
  const auto preferred = std::find_if(papers_.papers.begin(), papers_.papers.end(),
                                      [&](const PaperChoice& p) { return p.id == papers_.preferred; });
  paper_ = preferred != papers_.papers.end() ? preferred->id
           : papers_.papers.empty()           ? devmode::kPaperA4
                                              : papers_.papers.front().id;
  // A fallback that the list lacks (A4 on an empty list, or the preferred paper) is added, so
  // PaperIndex finds it and the view has a row to select.
  if (PaperIndex() < 0) papers_.papers.push_back({paper_, PaperName(paper_)});
  status_ = W("Skrivaren \"") + name + W("\" tar inte papperet \"") + wanted_name_ + W("\": utskrifterna blir på \"") +
            PaperName(paper_) + "\"";
}

void TPrinterSetupDlg::PrinterChange(int index) {
  // Out-of-range indexes such as -1 from a cleared list, and the printer already shown, are
  // ignored; a repeated signal therefore does not reload the papers or clear the note.
  if (index < 0 || index >= static_cast<int>(printers_.size()) || index == printer_) return;
  printer_ = index;
  LoadPapers();
  Refresh();
}

void TPrinterSetupDlg::PaperChange(int index) {
  if (index < 0 || index >= static_cast<int>(papers_.papers.size())) return;
  const PaperChoice& chosen = papers_.papers[static_cast<std::size_t>(index)];
  // A paper chosen by hand also becomes the wanted one, so later printer changes try to keep it.
  paper_ = wanted_ = chosen.id;
  wanted_name_ = chosen.name;
  status_.clear();
  Refresh();
}

void TPrinterSetupDlg::OrientationChange(bool landscape) {
  landscape_ = landscape;
  Refresh();
}

void TPrinterSetupDlg::BitBtn1Click() {
  const std::string& name = printers_[static_cast<std::size_t>(printer_)];
  // The set-up holds the name whole or not at all: a cut name would match
  // no printer, and the jobs would go elsewhere.
  if (name.size() > kSetupDeviceLength) {
    Pip();
    status_ = PrinterNameTooLongText(name) + W(": välj en annan");
    Refresh();
    return;
  }
  // The resolution read by the constructor is passed on unchanged, whatever printer is chosen.
  const auto dm = MakeDevMode(name, landscape_ ? devmode::kLandscape : devmode::kPortrait, paper_, resolution_);
  // Only the device name and the device-mode bytes are filled in. On failure the dialog stays open
  // and shows a note.
  if (!Printers().SelectPrinter({name, "", "", std::vector<std::uint8_t>(dm.begin(), dm.end())})) {
    Pip();
    status_ = W("Skrivaren \"") + name + W("\" finns inte längre: välj en annan");
    Refresh();
    return;
  }
  Close(mr::kOk);
}

// The owner handle is not used; the result is true only when the dialog closes with OK.
bool DialogPrinterChooser::Choose(WindowHandle) {
  TPrinterSetupDlg dialog;
  return dialog.ShowModal() == mr::kOk;
}

}  // namespace medl
