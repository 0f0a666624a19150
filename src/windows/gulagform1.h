// The team entry grid "lagtävlingsanmälningsregister": the team rows 1 .. 20
// of CurLag, each a team (or a class, or a group of names) with its fee,
// place, starters, own time and winner's time. Typing a name makes a team
// row ("+"), and on a row without a name nothing else takes typing; "-" or
// an emptied name frees it at OK. OK stores every cell; Cancel (and
// closing the window) puts the rows and the column order back.
//
//   ShowLagAnmDlg(owner);   // the grid, then the totals row recomputed
//
// A row is present while its name is not empty. Texts are Windows-1252.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/gudefs.h"
#include "windows/guanmgrid.h"

namespace medl {

// The column kinds of the team grid, by number.
namespace lagcol {
constexpr int kRad = 0, kPlusMinus = 1, kNamn = 2, kAvg = 3, kPlac = 4, kNstart = 5, kLtid = 6, kStid = 7;
constexpr int kKinds = 8;
}  // namespace lagcol

class TlagAnmDlg1 : public TModalForm<TlagAnmDlg1, AnmGridView>, public TAnmGrid {
 public:
  static constexpr int kRows = kTeamRows;
  static constexpr std::size_t kSavedOrderBytes = 9;

  // Takes the copies for Cancel, fills the rows in use from CurLag and puts
  // the editor on the name of the first free row.
  explicit TlagAnmDlg1(WindowHandle owner = nullptr);

  void BitBtn1Click() override;  // OK: stores the grid; closes only when every number reads
  void BitBtn2Click() override;  // Cancel

  bool Present(int row) const override;
  // A free row takes typing in its name only: the name makes the team row.
  bool Editable(int col, int row) const override;
  std::string RowHint(int row) const override;

  // The rows and the column order as they were when the grid was made.
  void RestoreCopies();

 protected:
  std::string GetEditText(int col, int row) override;
  void SetEditText(int col, int row, std::string_view text) override;
  void RefreshView() override { Refresh(); }

 private:
  std::string ShownText(int kind, int row) const;

  LagRec tmpLag_;
};

// The team grid over CurLag; whatever its end, the totals row is then
// recomputed (LagTotals).
void ShowLagAnmDlg(WindowHandle owner);

// The hint of the place column: the result status codes with their words,
// "0=inga, -1=felstämplat, ... -11=fullföljt".
std::string ResultCodeLegend();

}  // namespace medl
