// The entry grid "tävlingsanmälningsregister": the individual entries of the
// competition in CurAnm, one row per entry slot 1 .. 200, with class, fees,
// extra-fee marks, start time, place, starters, own and winner's time,
// badge, course length and time per kilometre. Typing changes the entry at
// once; fees (EntryFee) and badges (BadgeCode) follow the class and the
// times, and the winner's time, starters and course length of one entry go
// to every entry of the same class. Members come in from the member pick
// list ("hämta medlemmar"). OK stores every cell and removes the entries
// marked "-"; Cancel (and closing the window) puts the entries and the
// column order back.
//
//   ShowAnmDlg(owner);   // counters off, the grid, counters on and sorted
//
// An entry is present while its last name is not empty. The names (and the
// time per kilometre) take no typing on any row, and a row without an entry
// takes none at all: entries come only from the member pick. Texts are
// Windows-1252.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/gudefs.h"
#include "windows/guanmgrid.h"

namespace medl {

// The column kinds of the entry grid, by number.
namespace anmcol {
constexpr int kRad = 0, kPlus = 1, kEfternamn = 2, kFornamn = 3, kKlass = 4, kAvg = 5, kEavg = 6, kLogi1 = 7,
              kLogi2 = 8, kLogi3 = 9, kStid = 10, kPlac = 11, kNstart = 12, kLtid = 13, kSegrtid = 14,
              kMark = 15, kBanla = 16, kKmtid = 17;
constexpr int kKinds = 18;
}  // namespace anmcol

class TanmDlg1 : public TModalForm<TanmDlg1, AnmGridView>, public TAnmGrid {
 public:
  static constexpr int kRows = kEntrySlots;
  static constexpr std::size_t kSavedOrderBytes = 19;

  // Takes the copies for Cancel and fills the rows from CurAnm. The
  // window opens over the active one, whatever the owner.
  explicit TanmDlg1(WindowHandle owner = nullptr);

  // ---- Events ----
  void BitBtn1Click() override;  // OK: stores the grid; closes only when every number reads
  void BitBtn2Click() override;  // Cancel
  void BitBtn3Click();           // "www": the organiser's page
  void btnMedlPickClick();       // "hämta medlemmar"
  // Space and Delete on the badge column of an entry.
  void KeyUp(int key) override;

  // ---- What the view shows ----
  bool Present(int row) const override;
  CellLook Look(int col, int row) const override;
  bool Selectable(int col, int row) const override;
  bool Editable(int col, int row) const override;
  std::string EditMask(int col, int row) const override;
  std::string RowHint(int row) const override;
  bool WwwVisible() const;

  // The entries and the column order as they were when the grid was made.
  void RestoreCopies();

 protected:
  std::string GetEditText(int col, int row) override;
  void SetEditText(int col, int row, std::string_view text) override;
  void RefreshView() override { Refresh(); }

 private:
  // The text a cell of an entry shows.
  std::string ShownText(int kind, int row) const;
  void FillRow(int row);
  void SetKindCell(int kind, int row);
  // The badge and the time per kilometre of an entry from its times.
  void UpdateBadge(int row);
  void UpdateKmTime(int row);
  // The field of row's entry, and the typed text, to every other present
  // entry of its class; then (when given) runs on each entry of the class.
  template <class T>
  void ShareWithClass(int row, int kind, std::string_view text, T persanmRec::*field, void (TanmDlg1::*then)(int));
  // Stores the cells of a present entry by kind; the physical column of the
  // last cell whose number does not read goes into bad_col.
  void StoreRow(int row, int& bad_col);

  persAnmArr tmpPers_;
  // The member of an entry marked "-" while typing, until it is marked
  // again ("+") or OK removes it.
  std::array<std::int16_t, kRows + 1> removed_prec_{};
};

// The entry grid over CurAnm, with the counters of its entries taken out
// while it shows: OK adds them again and sorts the entries by class
// (AnmRecount); any other end puts the entries, the competition's totals
// and the season's statistics back as they were.
void ShowAnmDlg(WindowHandle owner);

}  // namespace medl
