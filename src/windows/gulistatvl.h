// The printed competition commands of the "rapporter" menu: the lists of
// reports/gutvlprint.h over the competition pick list of the open season,
// with the options each list asks for. A cancelled or empty pick prints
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
