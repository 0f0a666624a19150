// The shared Swedish error-text table: a number (a file or run-time error,
// an engine error, or a text number of the programs) gives its text.
#pragma once

#include <cstdint>
#include <string>

namespace medl {

// The text of number n, at most 100 characters. Engine numbers (9500..10499)
// read "Btree: " + the engine text, "Btree: errornr=" + n in six places when
// the table lacks them; other numbers the table lacks read
// "Okänt nummer i msgtextanrop= " + n in six places. Texts 101 and 10193 are
// held in the DOS code page (the message routines convert them when shown).
std::string ErrorText(std::int32_t n);

// What a failure of the system (a Windows error code of the file
// operations, base/fileops.h) means to the user, in words the user can act
// on: "disken är full", "skrivskyddad", "åtkomst nekad", "filen används av
// ett annat program", "läs-/skrivfel"; empty for codes that tell nothing of
// the kind. Every message that names such a failure takes these words.
std::string SystemErrorWords(int win_error);

}  // namespace medl
