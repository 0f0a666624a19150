// Numbered messages. The class of a number (number div 100) says how its
// text is shown:
//   0      no box: the text goes to MsgBuf, the status line's text; result 1
//   1      question, caption "??", Yes/No; result 6 or 7 (102: No the default)
//   2      information, caption "info", OK with the exclamation icon; result 1
//   3      error with a choice, caption "error", Abort/Retry/Ignore; 3, 4 or 5
//   4 up   error, caption "error", OK; result 1
// Every box is top-most. A box that cannot be shown answers 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/services.h"
#include "base/ulktypes.h"

namespace medl {

// The message buffer: whoever has something to say writes it here; the main
// window shows it in its status line after a command.
extern MyMsgStrng MsgBuf;
// The last MsgBuf a window showed: the main window puts it into its message
// history, a register window and the settings dialog into their status
// lines, each only when MsgBuf has changed since.
extern MyMsgStrng ShownMsg;

// Shows the text (cut at 160) as message `number`. A text holding one of the
// six Swedish DOS letter bytes is converted from the DOS code page first.
std::int32_t MsgTxt(std::int32_t number, std::string_view text);
// The same for a text known to be Windows-1252 (no DOS test).
std::int32_t MsgTxtAnsi(std::int32_t number, std::string_view text);

// Shows MsgBuf as message `number`, after setting it by the detail
// (number mod 100): 0 and 34 empty it, 7, 31, 33, 36, 39 put texts 324, 325,
// 326, 329, 330 in it. True for OK, Retry, Ignore, Yes and status texts;
// false for No, Abort and Cancel, and for a question that could not be asked.
bool MsgNr(std::int32_t number);

// MsgBuf := text, then message `number` shows it (1: the status line,
// 101: a question; true for yes).
bool MessageWithText(int number, const std::string& text);

// Shows a message box through MessageBoxes() with the flags plus the
// top-most flag; returns the button (id::). The owner is not used: the box
// belongs to the active window.
int AppMsgBox(WindowHandle owner, std::string_view text, std::string_view caption, unsigned flags);

// Empties MsgBuf (for tests).
void ResetMsgState();

}  // namespace medl
