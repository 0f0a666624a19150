/*
 * Every message goes through Show, which picks how to show it from the number's class (number div
 * 100, with negatives as class 4). Class 0 only replaces MsgBuf; the other classes go through
 * AppMsgBox. MsgTxt and MsgTxtAnsi first cut the text to MsgBuf's capacity. MsgNr fills MsgBuf
 * from the error-text table by the number's last two digits and turns the button pressed into yes
 * or no.
 */
#include "base/emsgtxt.h"

#include <algorithm>
#include <string>

#include "base/eerror32.h"
#include "base/esmall.h"
#include "base/msgnumbers.h"

namespace medl {

MyMsgStrng MsgBuf;
MyMsgStrng ShownMsg;

namespace {

int MessageClass(std::int32_t number) { return number < 0 ? 4 : number / 100; }

std::int32_t Show(std::int32_t number, std::string text) {
  const int cls = MessageClass(number);
  switch (cls) {
    case 0:
      MsgBuf = text;
      return 1;
    case 1: {
      // A question whose yes moves a club's files aside defaults to No.
      const unsigned defaultNo = number == kMsgCarefulQuestion ? mb::kDefButton2 : 0u;
      return AppMsgBox(nullptr, text, "??", mb::kYesNo | defaultNo);
    }
    case 2: return AppMsgBox(nullptr, text, "info", mb::kOk | mb::kIconExclamation);
    case 3: return AppMsgBox(nullptr, text, "error", mb::kAbortRetryIgnore);
    default: return AppMsgBox(nullptr, text, "error", mb::kOk);
  }
}

std::string Cut160(std::string_view text) {
  return std::string(text.substr(0, std::min(text.size(), MyMsgStrng::kCapacity)));
}

}  // namespace

std::int32_t MsgTxt(std::int32_t number, std::string_view text) {
  std::string t = Cut160(text);
  if (HasDosSwedishLetter(t)) t = OemToAnsiText(t);
  return Show(number, std::move(t));
}

std::int32_t MsgTxtAnsi(std::int32_t number, std::string_view text) { return Show(number, Cut160(text)); }

bool MsgNr(std::int32_t number) {
  switch (number % 100) {
    case 0:
    case kMsgEmptyStatus: MsgBuf = ""; break;
    case kMsgNoDataFiles: MsgBuf = ErrorText(kTextNoDataFiles); break;
    case kMsgFilesOpen: MsgBuf = ErrorText(kTextFilesOpen); break;
    case kMsgFilesClosed: MsgBuf = ErrorText(kTextFilesClosed); break;
    case kMsgPrintDone: MsgBuf = ErrorText(kTextPrintDone); break;
    case kMsgNoDataBase: MsgBuf = ErrorText(kTextNoDataBase); break;
    default: break;
  }
  // MsgBuf itself goes through MsgTxt, so for class 0 it is replaced by its own cut, and possibly
  // converted, text.
  const std::int32_t answer = MsgTxt(number, MsgBuf.str());
  // A question that could not be asked is no consent.
  if (answer == id::kNone) return MessageClass(number) != 1;
  // Example: a class-3 box answered Retry or Ignore gives true; Abort gives false.
  return answer != id::kNo && answer != id::kAbort && answer != id::kCancel;
}

bool MessageWithText(int number, const std::string& text) {
  // MsgNr keeps MsgBuf unless the detail is one it fills, so 101 (detail 1) asks this very text as
  // its question.
  MsgBuf.assign(text);
  return MsgNr(number);
}

int AppMsgBox(WindowHandle, std::string_view text, std::string_view caption, unsigned flags) {
  // The platform box lowers the program's top-most windows while it is open.
  return MessageBoxes().Show(std::string(text), std::string(caption), flags | mb::kTopMost);
}

void ResetMsgState() { MsgBuf = ""; }

}  // namespace medl
