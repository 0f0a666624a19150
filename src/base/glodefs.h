// The configuration file and the program folders.
//
// All settings live in one binary file of exactly 318,272 bytes, shared by
// the maker's programs: the configuration record KonfigRec (60,352 bytes),
// ten label set-ups and ten printout set-ups. Each program keeps its own data
// folder and club in the slots of its application number (this one: 7).
//
//   <application data>/Vorp/Vorp.P64      the configuration file
//   <documents>/Vorp/text                 the text folder
//   <documents>/Vorp/data                 DataPath, the default data folder
//
// Paths inside the program are Windows-1252 texts separated by "/" (the
// platform's separator where the stored Windows paths had "\"); they become
// UTF-8 only at the calls to the file system.
//
// InitGloDefs loads the file at start (or resets it), DoneGloDefs writes it
// back at the end. Konfig, CurEtikettEnv and CurPrEnv are process-wide;
// ResetGloDefs puts everything back for tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/prsetup.h"
#include "base/ulktypes.h"

namespace medl {

constexpr std::size_t kKonfigFileSize = 318272;
constexpr std::size_t kEtikettEnvOffset = 60352;  // label set-up n at + (n - 1) * 9,776
constexpr std::size_t kPrEnvOffset = 158112;      // printout set-up n at + (n - 1) * 16,016
constexpr int kAppCount = 31;                     // application numbers 0 .. 30
constexpr std::int32_t kInitMemory = 97472;       // free memory needed at start

struct KonfigRec {
  static constexpr std::size_t kSize = 60352;

  Bytes<4> Reserved0{};
  std::int32_t ClubNr = 0;          // the running program's club; 0 = none
  std::uint8_t EtikettEnvNr = 1;    // current label set-up, 1 .. 10
  std::uint8_t PrEnvNr = 1;         // current printout set-up, 1 .. 10
  TLongPathName ReservedPath10;     // kept for the maker's other programs
  TLongPathName ReservedPath1035;
  TLongPathName FileMask;
  LStr<31> DatorNamn;               // the computer's name in printouts and files
  Bytes<2050> Reserved3117{};
  TLongPathName DataDir;            // the current data folder, no trailing "/"
  TLongPathName IxportDir;          // the folder of the last import or export
  std::uint8_t OptionByte = 0;
  Bytes<2> Reserved7218{};
  std::array<std::int32_t, kAppCount> AppClubNr{};
  std::array<TLongPathName, kAppCount> AppDataDir{};
  Bytes<7936> Reserved39119{};
  Bytes<8 * 1538> ReservedSlots{};
  Strng40 CommSetupName;            // not used by this program
  std::array<Strng40, kSetupCount> EtikettEnvName{};
  std::array<Strng40, kSetupCount> PrEnvName{};
  std::int32_t KonfigPage = 1;      // the settings page shown last: 1 reports, 2 labels
  std::int16_t WindowScale = 1;     // the main window's scale in percent
  Bytes<2> Reserved60226{};
  std::int32_t WindowLeft = 0;      // 0 = not set
  std::int32_t WindowTop = 0;
  std::int32_t WindowWidth = 0;
  std::int32_t WindowHeight = 0;
  Bytes<108> Reserved60244{};

  void Encode(std::uint8_t* out) const;
  static KonfigRec Decode(const std::uint8_t* in);
};

// ---- Process-wide state ---------------------------------------------------------

extern KonfigRec Konfig;
extern EtikettEnvRec CurEtikettEnv;
extern PrEnvRec CurPrEnv;
extern TLongPathName DataPath;  // <documents>/Vorp/data
extern std::uint8_t AppNr;      // this program's slot, set by InitGloDefs
extern std::string AppName;     // the program's name, set by the main window
extern std::string AppCaption;  // the main window's caption, set by the main window
extern std::string AppTitle;    // the application's title, set by the program block

// The configuration file's full name (Windows-1252); empty before InitGloDefs.
const std::string& KonfigFileName();
bool KonfigFileOpen();
// The configuration is there but could not be opened or read, or its
// folder's name cannot be written in Windows-1252: a box said that settings
// are not saved, and nothing writes the file this run.
bool KonfigBarred();
// Every read of the configuration file fails with this errno (0: none), as a
// failing disk would make it. For tests.
void FailKonfigReadsForTests(int error);
// The system's default printer read at start: new set-ups copy it.
const PrinterSetupRec& DefaultPrinterSetup();
// Closes the file and puts every record, name and flag back as before start.
void ResetGloDefs();

// ---- Start and end ----------------------------------------------------------------

// Start: checks the memory (too little: message 201 "Minnesbrist!!" and exit
// code 8), reads the printers, builds the folders, loads the configuration or
// resets it, and makes AppDataDir[app_nr] the current directory. With
// use_konfig false nothing is read or written and everything holds defaults.
// A configuration that is there but cannot be opened or read is never reset
// or written: the program runs on defaults after a box that says so. A home
// or documents folder whose name Windows-1252 cannot write is not used (a
// box says so). A stored data folder that cannot be made current gives way
// to the start folder for this run (a box says so), and stays stored with
// its club unless the user changes the data folder.
void InitGloDefs(std::uint8_t app_nr, bool use_konfig);
// End: writes the configuration and the current set-ups, and gives the
// printer that was current at start back. False when they were to be
// written and were not (the old file stays whole): the status text (MsgBuf)
// then says why. A configuration barred at the start, or one that has gone
// since, is not written, and that is no failure here.
bool DoneGloDefs();

// Makes the folder current (a failure leaves a status text) and stores the
// current directory, without a trailing "/", in folder and in DataDir. True
// unless the folder could not be made current.
bool ChangeDataDir(TLongPathName& folder);
// The data folder the user chose: DataDir := folder, which is stored from
// now on (a folder kept from the start gives way to it).
void ChooseDataDir(std::string_view folder);

// Writes the data folder and club that this program's next start takes
// (its slots of AppDataDir and AppClubNr; at a folder kept from the start,
// the kept ones, as DoneGloDefs stores them) into the file now, with the
// whole-or-nothing write of CloseKonfigFile. Only those two slots change:
// every other byte stays as the file holds it (the other programs' slots,
// the set-ups, the window), which the end writes as before. Nothing is
// written when they are what was last written or tried (the file is shared:
// it is written only for a change), when the configuration is not used or
// barred, or when the file has gone or is not whole (the end sees to it).
// False when they did not reach the disk: the status text (MsgBuf) says why,
// as at the end; they are tried again at their next change, and at the end.
bool StoreDataPlace(const TLongPathName& data_dir, std::int32_t club);
// Fills Konfig with its defaults.
void KonfigDefaults();

// The file operations do nothing and return false when the configuration is
// not used or barred. Read and write errors leave a status text.
//
// While open, the file is its bytes in memory: reads and writes work on
// them, and the close writes them as a complete new file, readable by its
// owner only and forced to the disk, renamed over the old one (over the file
// a symbolic link leads to), so that a crash or a full disk never leaves a
// part of a file.
// Opens the existing file; a file of the wrong size shows the version
// conflict (message 201) and is not opened; one that is there but will not
// open or be read bars the configuration.
bool OpenKonfigFile();
// Opens the existing file without the size check.
bool ReopenKonfigFile();
// Creates or empties the file.
bool RewriteKonfigFile();
// False (with a status text) when the changes did not reach the disk: a
// failed write reads "Kan ej skriva konfigurationsfilen "<file>"" and the
// reason in words ("(disken är full)", SystemErrorWords), or its Windows
// error code in three digits where there are none. The new file goes
// through the file seam (base/fileops.h).
bool CloseKonfigFile();
// Reads Konfig; with the file closed Konfig gets its defaults. Set-up
// numbers outside 1 .. 10 read as 1.
bool ReadKonfig();
// Writes Konfig; nothing with the file closed.
bool WriteKonfig();

// ---- Set-ups ------------------------------------------------------------------------
// n outside 1 .. 10 does nothing and returns false.

// CurEtikettEnv := the defaults of label set-up n; EtikettEnvName[n] := its name.
void EtikettEnvDefaults(int n);
// CurEtikettEnv := label set-up n of the file; unchanged when the file is closed.
bool ReadEtikettEnv(int n);
// Writes CurEtikettEnv as label set-up n; nothing (and no change) when closed.
bool WriteEtikettEnv(int n);
// CurPrEnv := the defaults of printout set-up n; PrEnvName[n] := its name.
// Its footer names the program and the addresses SetFooterAddresses gave.
void PrEnvDefaults(int n);
// The club's web site and mail address that the footer of a new printout
// set-up names (DefaultFooter); none until given. The program gives them
// before InitGloDefs, from the club's publishing settings, so that a new
// configuration's set-ups name them; stored set-ups keep their own footer.
void SetFooterAddresses(std::string site, std::string mail);
// CurPrEnv := printout set-up n of the file; its defaults when the file is closed.
bool ReadPrEnv(int n);
// Writes CurPrEnv as printout set-up n; nothing when the file is closed.
bool WritePrEnv(int n);
// Makes the printer of CurPrEnv the application's printer.
bool SelectPrEnvPrinter();

}  // namespace medl
