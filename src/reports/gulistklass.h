// The commands on the club's competing members (members with a class): the
// class check, the entry form on which members tick the competitions they
// want to enter, and the numbering of the members that the form is sorted
// by.
//
//   RenumberLnr(owner);        // "0001", "0002", ... class by class
//   PrintAnmBlankett(owner);   // the form in number order
//
// Each parks the club's member filter and sort order for its own duration
// and picks among the members with a class.
#pragma once

#include "base/services.h"
#include "reports/gulistframe.h"

namespace medl {

// "klasskontroll": the picked members whose class does not fit their age
// (or whose personal number holds no birth year), with the reason, and the
// count line. The age is this year's less the birth year of the personal
// number. "Inga aktiva medlemmar inmatade!" in the status line when the
// member file is empty.
void PrintKlassKontroll(WindowHandle owner);

// "anmälningslista": the picked members in number order, two to a line: the
// first half of the pick in the left column, the rest in the right.
void PrintAnmBlankett(WindowHandle owner);

// After the question "Anmälningsnumren kommer att förstöras. Fortsätta"
// (only Yes goes on): the picked members, sorted by class, then number, then
// name, get the numbers "0001", "0002", ... in that order. Members without a
// class keep theirs. Prints nothing.
void RenumberLnr(WindowHandle owner);

}  // namespace medl
