// The current member (CurMedl) as printed or slip text: the address of a
// member label, the texts of a member-fee payment slip, the member block of
// the member list and the member line of the entry form. The printed lists
// call these once per picked member after reading it into CurMedl.
//
//   LabelText label;
//   FormMedlAdress(label);                        // "Alm Bo\rStorgatan 5\r123 45 Orsa"
//   GiroSlipText slip = FormMedlGiro(static_cast<int>(CurInfo.postgiromode));
//   // slip.gtxt: five header lines of 80 characters + CR LF, then the
//   // club's slip text; slip.gadrtxt: the payer's address.
//
// The print calls work on the running print job at the current position and
// leave the font as they found it.
#pragma once

#include <string>

#include "reports/gureport.h"

namespace medl {

// lastname firstname, adress, postnr ort: three lines separated by CR.
void FormMedlAdress(LabelText& text);

// The payer's address on a slip: firstname lastname, adress, postnr ort,
// each line ending in CR LF, at most kGiroAddressMax characters.
std::string FormMedlGiroAdress();

// The texts of a member-fee slip in the text layout of a slip kind 0..4
// (Tgirotyp): five header lines (club and date, the club's giro numbers,
// "Medlavg: " and the fee of the member's category) of 80 characters and CR
// LF each, so that text line n begins at (n - 1) * 82; then the club's slip
// text, as plain lines for the plus- and postgiro kinds, and for the two
// bankgiro kinds partly in the right half (characters 41 to 79) of the
// header lines; any other kind adds no slip text. AttBetala is the
// category's fee, empty when the member's code names no category or its
// fee is 0.
GiroSlipText FormMedlGiro(int kind);

// One member-fee slip of the current member printed on the running slip
// job: FormMedlGiro and GiroPrintSlip in the same kind (0, 1, 2, 3, 4).
// False once the job is cancelled.
bool MedlGiro(Tgirotyp kind);
inline bool MedlGiro0() { return MedlGiro(Tgirotyp::plusgiro); }
inline bool MedlGiro1() { return MedlGiro(Tgirotyp::postgiro); }
inline bool MedlGiro2() { return MedlGiro(Tgirotyp::postgiro1); }
inline bool MedlGiro3() { return MedlGiro(Tgirotyp::bankgiro); }
inline bool MedlGiro4() { return MedlGiro(Tgirotyp::bankgiro1); }

// The member block of the member list: layout 1 all data in the small
// font, any other the important data; two lines and a rule.
void PrintMedlRapport(int layout);

// One member on the current entry-form line: half 1 the left half, any
// other the right half. The line is left open.
void PrintAnmBlankettRad(int half);

}  // namespace medl
