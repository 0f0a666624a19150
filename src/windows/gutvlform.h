// The competition dialog "tävlingsregister": edits the competition in CurAnm
// in place (name, organiser, date and deadlines, fees, late-entry rule,
// badge table, the organiser's giro, address and web page) and opens its
// entry grids. It takes copies of the competition, its team record and the
// season's entry statistics when made; Cancel (and closing the window)
// writes them back, so nothing done in the dialog or its grids stays.
//
//   TtvlDlg dlg(owner, adding, rec);
//   if (dlg.Run() == mr::kOk) ... CurAnm holds the competition to store
//
// Dates: the edit holds YYYY-MM-DD and perhaps a letter; the record keeps
// it without the century ("24-05-12A"), the deadlines as weekday, blank and
// date. The weekday beside a date follows it, however it was entered: the
// picker sets both, and leaving a date edit (or OK) gives its weekday. While the focus is in a fee edit the competition's totals and the
// season's statistics are out (so that leaving the edit counts the entries
// at the new fees); OK and the entry buttons count them in first, however
// the edit was left.
//
// Texts are Windows-1252.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "forms/bases/emodal.h"
#include "model/gubuffers.h"
#include "model/gudefs.h"

namespace medl {

class TvlDlgView : public ModalView {};

// The badge tables of the list "märkestabell", in list order.
struct BadgeTable {
  std::int16_t code;
  const char* text;  // UTF-8 source
};
extern const std::array<BadgeTable, 8> kBadgeTables;

class TtvlDlg : public TModalForm<TtvlDlg, TvlDlgView> {
 public:
  // The edits, in the order of the dialog.
  enum Edit {
    edTvl, edArr,
    edTvlDag, edTvlDatum, edaDag, edaDatum, edlDag, edlDatum, edeDag, edeDatum,
    edPostgiro, edBankgiro, edAdress,
    edElit, edungd, edother, edefaktor, edstartl, edresultat, edxavg1, edxavg2, edxavg3,
    edArrurl,
    kEdits
  };
  // The four date rows: competition, the organiser's deadline, the club's
  // own deadline, the late-entry deadline.
  enum DateRow { kTvlDate, kArrDeadline, kClubDeadline, kLateDeadline, kDateRows };
  struct EditInfo {
    const char* name;     // the component's name
    const char* label;    // UTF-8 source, "" none
    std::size_t max;      // the most characters typed
    bool read_only;
    const char* hint;     // UTF-8 source
  };
  static const EditInfo& Info(Edit e);

  // Init and FormCreate: the copies, then the controls from CurAnm. The
  // window opens over the active one, whatever the owner. own: the record
  // of the competition being changed (0 when adding), whose own date the
  // uniqueness test on OK passes.
  TtvlDlg(WindowHandle owner, bool adding, std::int32_t own = 0);

  // Shows the dialog; any end but OK writes the copies back.
  int Run();

  // ---- Events ----
  void SetText(Edit e, std::string_view text);  // the user typed
  void EditEnter(Edit e);                       // the focus came to the edit
  void EditExit(Edit e);                        // and left it
  void PickDateClick(DateRow row);              // ptdatum, padatum, pldatum, pedatum
  void BitBtn1Click();                          // OK
  void BitBtn2Click();                          // Cancel
  void btnIanmClick1();                         // "anmäl": the entry grid
  void btnLanmClick();                          // "laganmäl": the team grid
  void btnAdressClick();                        // "adress"
  void BitBtn3Click();                          // "www"
  void SetBadgeTable(int item) { comtabell = item; }  // -1: none
  // The history popup of an edit: its text, then the same field of the
  // recent competitions (nothing for an edit without history).
  std::vector<std::string> HistoryItems(Edit e) const;
  void HistoryChosen(Edit e, int item);

  // ---- What the view shows and the user changes ----
  std::array<std::string, kEdits> text;
  bool cbLicens = false;
  bool cbVakthund = false;
  int comtabell = -1;  // item of kBadgeTables, -1 none
  int rgGiro = 0;      // 0 plusgiro ("postgiro"), 1 bankgiro
  bool btnIanmEnabled = true;
  bool btnLanmEnabled = true;
  bool comtabellEnabled = true;
  bool imgAnmExistsVisible = false;
  std::string status;
  // The edit to focus, and a number that grows with each request.
  Edit focus = edTvl;
  int focus_requests = 0;

  bool adding() const { return adding_; }
  bool FeesOut() const { return fees_out_; }

 private:
  void Fill();
  void SetEntryButtons();
  void FocusEdit(Edit e);
  // The row's weekday from its date: the date's weekday when it names a
  // day, kept while the date is not set (day 00), else none.
  void FollowDate(DateRow row);
  // Reads the fee edits into CurAnm; false (with its text and the focus on
  // the first bad one) when one does not read.
  bool StoreFees();
  bool StoreFields();
  // The fee bracket: the totals out while a fee edit has the focus.
  void OpenFeeBracket();
  void CloseFeeBracket();
  // What Cancel writes back.
  void RestoreCopies();
  std::int16_t SelectedBadgeTable() const;

  bool adding_;
  std::int32_t own_;
  AnmRec tmpAnm_;
  LagRec tmpLag_;
  SeasonStatsCopy tmpcat_;
  bool fees_out_ = false;
};

// The date of the date edit for a stored tDatum: the century ("19" when it
// begins with 8 or 9, else "20") and tDatum padded with blanks to 10.
std::string CompetitionDateEditText(std::string_view tDatum);
// The key a date edit's text stores: blanks at its end removed, upper case,
// the century dropped, at most 9 characters ("2024-05-12a" "24-05-12A").
std::string CompetitionDateKey(std::string_view date_edit);

}  // namespace medl
