// The printed member lists, the address labels and the fee slips of the
// "rapporter" menu. Each command picks through the club's pick lists
// (PickMembers, PickCompetitions of forms/clubpicks.h), runs one print, label
// or slip job and walks the picked records; a cancelled or empty pick ends
// it without output.
//
//   PrintMedlLista(owner, 1);           // "alla uppgifter"
//   PrintMedlEtiketter(owner);
//   PrintAnmEtiketter(owner);
//   PrintMedlAvgGiro(owner);
//   PrintTvlGiro(owner);
//   PrintMedlTvlGiro(owner);
//
// Lists print on the current printout set-up (CurPrEnv), labels and slips
// on the current label set-up (CurEtikettEnv). Texts go through the print
// engine in Windows-1252; what a command has to say without a box is left
// in MsgBuf for the main window's status line.
#pragma once

#include <cstdint>

#include "base/services.h"
#include "forms/labels/egiro.h"
#include "reports/gulistframe.h"
#include "reports/gureport.h"

namespace medl {

// The member list "medlemsrapport": layout 1 all data, 2 the important data.
void PrintMedlLista(WindowHandle owner, int layout);

// Member address labels "medlemsadresser": a header label, one label per
// picked member, a count label.
void PrintMedlEtiketter(WindowHandle owner);

// Entry labels "anm.medl.etiketter": per picked competition the organiser
// and each entered member once, one member label per household among the
// first kHouseholdItems labels.
inline constexpr int kHouseholdItems = 75;
void PrintAnmEtiketter(WindowHandle owner);

// Member-fee slips "medlemsgiro": one per picked member in the club's slip
// kind (a bankgiro club's in the layout of bankgiro1 and the reverse).
void PrintMedlAvgGiro(WindowHandle owner);

// Competition-fee slips "tävlingsgiro": one per entry of the picked
// competitions.
void PrintTvlGiro(WindowHandle owner);

// One slip per picked member summing the entries in the picked
// competitions, then a slip "Sammanlagt" with the totals.
void PrintMedlTvlGiro(WindowHandle owner);

// Which of the slip commands checks its payee.
enum class SlipList { kMemberFees, kCompetitionFees, kMemberCompetitionFees };

// The payee's giro number of a slip command: the club's postgiro number
// EgetPG or its bankgiro number EgetBG by the club's slip kind.
const Strng14& PayeeGiroNumber(SlipList list, Tgirotyp kind);

// The slip kind a member-fee slip of a club of this kind prints in.
Tgirotyp MemberFeeSlipKind(Tgirotyp clubKind);

}  // namespace medl
