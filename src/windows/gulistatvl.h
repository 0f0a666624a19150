// The printed competition commands of the "rapporter" menu: each checks the
// season, picks competitions of the open season ("Välj tävling(ar)") and
// prints them (gutvlprint of reports). A cancelled or empty pick prints
// nothing; any text for the status line is left in MsgBuf.
#pragma once

#include "base/services.h"

namespace medl {

// "inbjudningar" (kind 0), "anmälningar" (1), "resultat" (2).
void PrintTvlLista(WindowHandle owner, int kind);
// "anmälningsbrev", tool button "brev": one letter per picked competition.
void PrintAnmBrev(WindowHandle owner);
// "resultatbörs" > "utskriftsenhet".
void PrintResultatBors(WindowHandle owner);

}  // namespace medl
