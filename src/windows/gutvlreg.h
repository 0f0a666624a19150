// The competition register "tävlingsregister": the competitions of the open
// season on the register base (eregform.h), edited in the competition
// dialog (gutvlform.h) and stored by the competition file layer. A
// competition with entries is deleted only after a question.
//
// The dialog counts the entries it changes into the season's statistics of
// the club record in memory (CurInfo); the store of its OK takes them to
// the club register right after the competition, so that they agree with
// the competition file after any end of the program. A store that fails
// puts the statistics back as the dialog found them.
//
//   ShowTvlRegister(owner);   // nothing unless a season is open
//
// Texts are Windows-1252.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "forms/bases/eregform.h"
#include "model/gubuffers.h"

namespace medl {

class TguTvlRegForm : public TERegFormDlg {
 public:
  TguTvlRegForm(WindowHandle owner, std::string owner_caption);

 protected:
  allStrng FormRegStr() override;
  // Clears the buffer for a new competition; full at 199 competitions.
  bool CheckBeforeAdding() override;
  bool CheckBeforeDeleting() override;
  void DoTheDialog(bool add, int ix, std::int32_t rec) override;
  void FixtSelect(FixtRtnTypes FixtRtn, std::string_view sStri, std::int32_t& Rc, bool& Exst,
                  bool& FileEnd) override;
  void PutRecSelect(std::int32_t dRec) override;
  void AddRecSelect(bool recs, std::int32_t& dRec) override;
  void DelRecSelect(FixtRtnTypes delRtn, std::string_view sStri, std::int32_t dRec, bool recs) override;

 private:
  // The season's statistics as the dialog found them, from its OK until
  // the store of that OK.
  std::optional<SeasonStatsCopy> stats_before_ok_;
};

// The register's line of CurAnm: tDatum and a blank, "X " when the
// competition has entries (else two blanks), then the name and the
// organiser, each cut and padded with full stops to 20, a blank between.
std::string CompetitionLine();

// The register over the owner (the main window), shown modally while the
// season's files are open.
void ShowTvlRegister(WindowHandle owner, std::string_view owner_caption = "");

}  // namespace medl
