// The numbers of the numbered messages (MsgNr, MsgTxt, MsgTxtAnsi and
// MessageWithText: class = number div 100, see emsgtxt.h) and
// of the texts of the error-text table (ErrorText, eerror32.h) that the
// program asks for by number, each named by what it says.
#pragma once

namespace medl {

// Messages.
constexpr int kMsgStatusLine = 1;       // class 0: the text in the status line, no box
constexpr int kMsgNoDataFiles = 7;      // status line: text kTextNoDataFiles
constexpr int kMsgFilesExist = 16;      // status line: the register's files are there already
constexpr int kMsgFilesOpen = 31;       // status line: text kTextFilesOpen
constexpr int kMsgFilesClosed = 33;     // status line: text kTextFilesClosed
constexpr int kMsgPrintDone = 36;       // status line: text kTextPrintDone
constexpr int kMsgNoDataBase = 39;      // status line: text kTextNoDataBase
constexpr int kMsgEmptyStatus = 34;     // status line emptied
constexpr int kMsgReplaceQuestion = 100;  // class 1: Yes/No, whether a file is written over
constexpr int kMsgQuestion = 101;       // class 1: a Yes/No question
constexpr int kMsgCarefulQuestion = 102;  // class 1: Yes/No with No the default, before files are moved
constexpr int kMsgInfoBox = 201;        // class 2: an information box with OK

// Texts of the error-text table.
constexpr int kTextOutOfMemory = 8;             // "Otillräckligt minne"
constexpr int kTextReplaceFile = 320;           // "Filen finns redan, skriva över? (J/N)"
constexpr int kTextNoDataFiles = 324;           // "Datafiler saknas/ ej i aktuellt bibliotek"
constexpr int kTextFilesOpen = 325;             // "Filerna öppna...."
constexpr int kTextFilesClosed = 326;           // "Filerna stängda.."
constexpr int kTextPrintDone = 329;             // "Printerutskriften klar..!"
constexpr int kTextNoDataBase = 330;            // "Databas ej vald/ datafiler saknas!"
constexpr int kTextCannotCreateDataFiles = 503;  // "Kan ej skapa datafiler!"
constexpr int kTextDestroysDataFiles = 504;     // "Befintliga datafiler kommer att förstöras. OK?"
constexpr int kTextDataFilesExist = 505;        // "Datafilerna finns redan!"
constexpr int kTextCannotOpenDataFile = 508;    // "Kan ej öppna datafil!"
constexpr int kTextDataBase = 512;              // "Databas"
constexpr int kTextCopiedTo = 513;              // " kopierad till "
constexpr int kTextNot = 514;                   // " ..ej.. "
constexpr int kTextCopyDone = 515;              // " ..lyckad kopiering!!"
constexpr int kTextCopyFailed = 516;            // "Fel vid kopiering!!"
constexpr int kTextWhileCopying = 517;          // " .Vid kopiering "
constexpr int kTextCannotRename = 518;          // "Kan ej \"Rename\" fil "
constexpr int kTextRebuildFailed = 519;         // " misslyckad \"indexBuild\" "
constexpr int kTextRebuilding = 520;            // " indexerar fil: "
constexpr int kTextDone = 521;                  // " ...klart!!"
constexpr int kTextChooseClub = 522;            // "Välj först en databas, index byggs ej om!"

}  // namespace medl
