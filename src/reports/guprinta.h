// The current competition (CurAnm, with its team record CurLag) and its
// entries as printed text: the block of one competition in the competition
// lists with its entries and results, the lines and the settlement of the
// entry letter to the organiser (teams and individuals), and the lines of
// one competition in the member entry report.
//
//   // an entry letter for individual entries
//   PrintAnmBrevHeading();
//   const FeeTable table = BuildFeeTable();
//   int extras[4] = {};
//   bool otherClass = false;
//   for (int i = 1; i <= kEntrySlots; ++i) {
//     const persanmRec& slot = CurAnm.persAnm[i];
//     if (slot.prec < 1) continue;
//     LookupEntryMember(slot);
//     for (int k = 1; k <= 3; ++k) extras[k] += slot.logi[k];
//     FormAnmBrevRad(true, slot, SlotFee(slot, table), otherClass);
//   }
//   PrintAnmBrevRedovisning(extras[1], extras[2], extras[3], otherClass);
//
// Everything prints onto the running job at the current position and
// leaves the font as it found it. The competition lists look up the
// member of every entry (LookupEntryMember) and so change CurMedl.
#pragma once

#include <string_view>

#include "base/ulktypes.h"
#include "model/gudefs.h"
#include "reports/gureport.h"

namespace medl {

// Kinds of the competition lists: 0 invitations, 1 with the entries, 2
// with the results.
namespace tvlkind {
constexpr int kInvitations = 0;
constexpr int kEntries = 1;
constexpr int kResults = 2;
}  // namespace tvlkind

// One competition block. A change of group (the group text differs from
// the last one) first prints two rules; the last group text becomes the
// group text. A result block (kind 2) of a competition without any entry
// prints nothing at all.
void PrintTvlListaRad(int kind, Strng18& lastGroup, std::string_view group);

// The entries of CurAnm (team rows for a team competition) in cells of 32
// characters from column 10, with their results for kind 2. With n = 0 it
// only counts: n receives the lines the entries take ("Anmälda:" line
// included, 0 without entries). With any other n it prints them.
void PrintTvlAnmLista(int kind, int& n);

// One team row 1..20 of the entry letter, with its fee when withFee.
void PrintAnmBrevLagRad(bool withFee, int row);
// The settlement of a team entry letter: teams, lists, what to pay and to
// whom.
void PrintAnmBrevLagRedovisning();

// Where an entry letter's fee and extras stand, in its lines and in its
// heading (PrintAnmBrevHeading): at their columns while a line of the
// normal font (PrintCharsPerLine) holds the letter's line (88 characters,
// 90 with licence numbers); in a shorter one on the line under the entry,
// which a letter with fees leaves empty, moved left by as many characters
// as it lacks.
struct LetterFeeColumns {
  bool below = false;
  int shift = 0;
};
// Of the current font: call it with the normal font pushed.
LetterFeeColumns LetterFeeLayout(bool licence);

// One entry of the entry letter, of the member in CurMedl, with the entry's
// class and (withFee) its fee and extras. Sets otherClass when a numbered
// member runs in another class than the registered one.
void FormAnmBrevRad(bool withFee, const persanmRec& entry, double fee, bool& otherClass);
// The settlement of an individual entry letter: the extras booked (numbers
// of entries with extra 1, 2, 3) and the fees by elite, youth and other
// entries, the lists, what to pay and to whom.
void PrintAnmBrevRedovisning(int extra1, int extra2, int extra3, bool otherClass);

// How many characters further left the fee, late mark and extras of the
// member entry report stand (PrintMedlAnmRader's at 55 and 63, the member's
// sums at 55 and 65): what a line of the current font (PrintCharsPerLine)
// lacks of the report's 86 characters, 0 when it holds them.
int MemberEntryShift();

// One competition of the member in CurMedl in the member entry report:
// printed in mode 1 only; in every mode logiSum receives the extras booked,
// late whether the entry is late and notStarted whether it did not start.
// Its second line, from column 10, goes on from column 10 of the line below
// with the fields (start time, result, course, minutes per km, points) that
// a line of the current font does not hold.
void PrintMedlAnmRader(int mode, const persanmRec& entry, double fee, double& logiSum, bool& late,
                       bool& notStarted);

// ---- Entry labels and slips ---------------------------------------------------------

// The organiser's label: Arr and address lines 1 to 3 of CurAnm, separated
// by CR (line 4 is left out).
void FormAnmAdress(LabelText& text);

// The texts of the slip for one entry of the member in CurMedl to CurAnm:
// the competition, the club's giro numbers, the class, the fee, the extras
// booked with their prices, "Extra4 :" and the late mark, one line each
// ending in CR LF; the payer is the member, the amount left empty.
GiroSlipText AnmGiroText(const persanmRec& entry, double fee);
// Prints it on the running slip job in the club's slip kind; false once
// the job is cancelled.
bool FormAnmGiro(const persanmRec& entry, double fee);

// What one member (or the club, on the total slip) owes for the entries of
// the picked competitions: all entries, those not started, the late ones.
struct EntryGroup {
  int count = 0;
  double fees = 0;
  double extras = 0;
  EntryGroup& operator+=(const EntryGroup& o) {
    count += o.count;
    fees += o.fees;
    extras += o.extras;
    return *this;
  }
};
struct EntrySums {
  EntryGroup all, notStarted, late;
  EntrySums& operator+=(const EntrySums& o) {
    all += o.all;
    notStarted += o.notStarted;
    late += o.late;
    return *this;
  }
};
// The slip texts of those sums for the member in CurMedl: the club and its
// giro numbers, then the figures in the layout of the club's slip kind
// (plus- and postgiro one figure a line, bankgiro a table).
GiroSlipText MedlAnmSummaText(const EntrySums& sums);
// Prints it on the running slip job in the club's slip kind.
bool FormMedlAnmSumma(const EntrySums& sums);

}  // namespace medl
