// The label dialog "etikett": edits CurEtikett in place (a copy is kept for
// Cancel). The memo holds the label text (at most 240 characters, lines
// separated by CR LF, no word wrap) in the label set-up's normal font; the
// picture shows the file of a picture label, and a click on it chooses a
// picture ("BITMAP" + the path becomes the text); "S&kriv" prints the label
// as many times as the number field says (each with the set-up's copies).
//
// OK refuses a text whose key (its first line, "XXX" for an empty text)
// another label of the file has, so no label is ever stored without its
// key. The label being changed keeps its key in the index while the dialog
// is open; the dialog is told its record, so an unchanged first line is
// accepted.
//
//   TEtikettDlg dlg(rec);            // on CurEtikett; rec 0 for a new label
//   if (dlg.ShowModal() == mr::kOk) ... CurEtikett holds the text
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/prsetup.h"
#include "forms/labels/eetikett32.h"
#include "forms/bases/emodal.h"

namespace medl {

class EtikettDlgView : public ModalView {};

class TEtikettDlg : public TModalForm<TEtikettDlg, EtikettDlgView> {
 public:
  static constexpr std::size_t kMemoMax = TEtikett::kCapacity;
  static constexpr int kCopiesMax = 999;  // the number field takes 3 digits

  // own: the record of the label being changed (0 for a new one).
  explicit TEtikettDlg(std::int32_t own = 0);

  // ---- Events ----
  // The memo's text changed (CR LF between lines); it is cut to 240, which
  // is told in the status line with a beep.
  void MemoChanged(std::string_view text);
  // A click on the picture: the picture-open dialog; a file chosen becomes
  // the label text "BITMAP" + path. The picture is shown again either way.
  void Image1Click();
  void CopiesChanged(int n) { copies_ = n; }
  void BitBtn1Click();  // OK
  void BitBtn2Click();  // Cancel: CurEtikett as it was
  void printbtnClick();  // "S&kriv"

  // ---- What the view shows ----
  const std::string& MemoText() const { return memo_; }
  // The picture of a picture label whose file was read; empty otherwise.
  const PrintImage& Picture() const { return picture_; }
  const std::string& StatusText() const { return status_; }
  int Copies() const { return copies_; }
  // The label set-up's normal font.
  const FontRec& MemoFont() const;

 private:
  void ShowPicture();
  void TakeMemo();

  TEtikettRec tmpEtikett;
  std::int32_t own_;
  std::string memo_;
  PrintImage picture_;
  std::string status_;
  int copies_ = 1;
};

}  // namespace medl
