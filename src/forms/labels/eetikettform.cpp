/*
 * Implements the label dialog's logic on CurEtikett. The constructor keeps a copy of CurEtikett
 * for Cancel and copies its text into memo_, and ShowPicture loads a picture label's file into
 * picture_. Each event updates memo_, status_ and sometimes CurEtikett, then the view's Refresh
 * shows them. OK checks the key against the other labels before the memo is written back.
 */
#include "forms/labels/eetikettform.h"

#include "base/codepage.h"
#include "base/esmall.h"
#include "base/glodefs.h"
#include "forms/settings/choosers.h"
#include "forms/print/printpicture.h"

namespace medl {

namespace {

constexpr const char* kPrintTitle = "etiketter";

std::string CannotLoad(const std::string& path) { return "kan ej ladda filen \"" + path + "\""; }

}  // namespace

// tmpEtikett is taken before any event can change CurEtikett; BitBtn2Click puts it back.
TEtikettDlg::TEtikettDlg(std::int32_t own) : tmpEtikett(CurEtikett), own_(own), memo_(CurEtikett.Etk.str()) {
  ShowPicture();
}

const FontRec& TEtikettDlg::MemoFont() const { return CurEtikettEnv.Printer.MediumFont; }

void TEtikettDlg::ShowPicture() {
  // Cleared first, so a text that no longer names a picture, or one whose file is missing, shows
  // no earlier picture.
  picture_ = PrintImage();
  if (!IsPictureLabel(memo_)) return;
  const std::string path = PictureLabelPath(memo_);
  if (!FileFound(path)) {
    Pip();
    status_ = CannotLoad(path);
    return;
  }
  std::string why;
  if (!LoadPictureFile(path, picture_, why)) {
    // Cleared again after a failed load, whatever LoadPictureFile left in it.
    picture_ = PrintImage();
    status_ = CannotLoad(path);
  }
}

void TEtikettDlg::TakeMemo() { CurEtikett.Etk = memo_; }

void TEtikettDlg::MemoChanged(std::string_view text) {
  // At most kMemoMax characters are kept; 250 typed become 240, with a beep and the status text.
  memo_ = std::string(text.substr(0, kMemoMax));
  if (text.size() > kMemoMax) {
    Pip();
    status_ =
        W("fel vid inmatning, etiketten rymmer högst ") + IntStr(static_cast<std::int32_t>(kMemoMax), 0) + " tecken";
  }
  Refresh();
}

void TEtikettDlg::Image1Click() {
  const std::string start = IsPictureLabel(memo_) ? PictureLabelPath(memo_) : std::string();
  if (const std::optional<std::string> chosen = PictureChooser().Choose(Handle(), start, "bmp")) {
    memo_ = PictureLabelText(*chosen);
    // A chosen picture goes into CurEtikett at once, unlike memo edits, which reach it only
    // through TakeMemo; Cancel still restores tmpEtikett.
    CurEtikett.Etk = memo_;
  }
  status_.clear();
  ShowPicture();
  Refresh();
}

void TEtikettDlg::BitBtn1Click() {
  // LabelStoreKey gives an empty text the key of "XXX". Passing own_ lets the edited record keep
  // its own first line.
  const std::string key = LabelStoreKey(memo_);
  if (LabelKeyExists(key, own_)) {
    Pip();
    status_ = W("Första raden \"") + key + W("\" finns redan på en etikett. Måste vara unik.");
    DefaultSound();
    Refresh();
    return;
  }
  TakeMemo();
  Close(mr::kOk);
}

void TEtikettDlg::BitBtn2Click() {
  CurEtikett = tmpEtikett;
  Close(mr::kCancel);
}

void TEtikettDlg::printbtnClick() {
  // The memo is taken before the copies check, so CurEtikett holds it even when nothing prints.
  // kRegister lets picture labels print as pictures.
  TakeMemo();
  if (copies_ <= 0) return;
  LabelPrintRun(kPrintTitle, Handle(), copies_,
                [] { LabelPrintText(CurEtikett.Etk.view(), LabelSource::kRegister); });
}

}  // namespace medl
