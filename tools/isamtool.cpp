// isamtool: looks into, checks and changes the record files of a block.
//
//   isamtool dump BLOCK [--pages]        the data and key headers (and every page)
//   isamtool verify BLOCK                checks the block; exit status 1 on a fault (every live
//                                        record held once by every index; in a club's
//                                        member and competition files under its own key; in
//                                        every club file no text longer than its field)
//   isamtool walk BLOCK KEY              the entries of index KEY in key order
//   isamtool find BLOCK KEY TEXT         the record of the first entry with TEXT
//   isamtool search BLOCK KEY TEXT       the first entry at or after TEXT
//   isamtool create BLOCK RECLEN [LEN:DUPS ...]   a new block (LEN 1..30, DUPS 0/1)
//   isamtool addrec BLOCK [TEXT]         adds a record: status word 0, then TEXT
//   isamtool getrec BLOCK REF            shows a record
//   isamtool delrec BLOCK REF            deletes a record
//   isamtool addkey BLOCK KEY REF TEXT   adds an entry to index KEY
//   isamtool delkey BLOCK KEY REF TEXT   removes an entry from index KEY
//   isamtool run BLOCK CALLS             makes the engine calls listed in the file CALLS
//
// BLOCK is the block name without extension ("data" or "data;index"). Texts
// are UTF-8 on the command line; \xhh stands for any byte, \\ for a backslash.
// Changes are made as the program makes them: logged and written through.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "isam/btfileio.h"
#include "isam/efiler.h"
#include "isam/filer.h"
#include "isam/isamtool.h"
#include "model/gukeycheck.h"

namespace {

using namespace medl;

int Usage() {
  std::cerr << "usage: isamtool dump BLOCK [--pages] | verify BLOCK | walk BLOCK KEY\n"
               "       isamtool find|search BLOCK KEY TEXT\n"
               "       isamtool create BLOCK RECLEN [LEN:DUPS ...]\n"
               "       isamtool addrec BLOCK [TEXT] | getrec BLOCK REF | delrec BLOCK REF\n"
               "       isamtool addkey|delkey BLOCK KEY REF TEXT\n"
               "       isamtool run BLOCK CALLS\n";
  return 2;
}

int EngineFailure(const std::string& what) {
  std::cerr << what << " failed: engine error " << IsamError << " (class " << IsamErrorClass() << ", system error "
            << IsamDosError << ")\n";
  return 1;
}

// A command-line argument in Windows-1252; false, with a message, when it
// holds a character Windows-1252 cannot write.
bool Cp1252Arg(const std::string& arg, std::string& cp1252) {
  cp1252 = Utf8ToCp1252Exact(arg);
  if (Cp1252ToUtf8(cp1252) == arg) return true;
  std::cerr << "not writable in Windows-1252: " << arg << "\n";
  return false;
}

// A command-line text: UTF-8 to Windows-1252, then the escapes.
bool Text(const std::string& arg, std::string& text) {
  std::string cp1252;
  if (!Cp1252Arg(arg, cp1252)) return false;
  if (isam::UnescapeKeyText(cp1252, text)) return true;
  std::cerr << "malformed text: " << arg << "\n";
  return false;
}

bool Number(const std::string& arg, std::int32_t& value) {
  if (isam::ParseNumber(arg, value)) return true;
  std::cerr << "malformed number: " << arg << "\n";
  return false;
}

int Verify(const std::string& block) {
  isam::VerifyReport report;
  const bool sound = isam::VerifyBlock(block, report, ClubFileKeys(block), ClubFileFields(block));
  for (const std::string& f : report.faults) std::cerr << "fault: " << f << "\n";
  if (!sound) {
    std::cerr << "verify: " << report.faults.size() << " fault(s) in " << Cp1252ToUtf8(block) << "\n";
    return 1;
  }
  std::cout << "verify: sound; " << report.live_records << " live records";
  for (std::size_t k = 1; k < report.key_counts.size(); ++k) {
    std::cout << "; key " << k << ": " << report.key_counts[k] << " entries, depth " << report.depths[k];
  }
  std::cout << "\n";
  return 0;
}

// Runs `body` on the block opened as the program opens it (or read-only).
template <typename Body>
int WithBlock(const std::string& block, bool read_only, Body body) {
  if (!efiler::InitEngine({}, [](int, const std::string& text) { std::cerr << Cp1252ToUtf8(text) << "\n"; })) {
    return 1;
  }
  FileBlockPtr b = nullptr;
  if (read_only) {
    isam::OpenFileBlock(b, block, true, false, false, false);
  } else {
    efiler::OpenFileBlock(b, block);
  }
  if (!IsamOK) return EngineFailure("open");
  const int rc = body(b);
  const bool ok = IsamOK;
  const int error = IsamError;
  efiler::CloseFileBlock(b);
  efiler::ExitIsam();
  IsamOK = ok;
  IsamError = error;
  return rc;
}

void PrintEntry(const IsamKeyStr& text, std::int32_t ref) {
  std::cout << Cp1252ToUtf8(isam::EscapeKeyText(text.view())) << '\t' << ref << '\n';
}

int Walk(const std::string& block, int key) {
  return WithBlock(block, true, [&](FileBlockPtr b) {
    efiler::ClearKey(b, key);
    if (!IsamOK) return EngineFailure("ClearKey");
    std::int32_t ref = 0;
    IsamKeyStr text;
    for (efiler::NextKey(b, key, ref, text); IsamOK; efiler::NextKey(b, key, ref, text)) PrintEntry(text, ref);
    return IsamError == 10250 ? 0 : EngineFailure("NextKey");
  });
}

int Lookup(const std::string& block, int key, const std::string& arg, bool exact) {
  std::string wanted;
  if (!Text(arg, wanted)) return 2;
  return WithBlock(block, true, [&](FileBlockPtr b) {
    std::int32_t ref = 0;
    IsamKeyStr text(wanted);
    if (exact) {
      efiler::FindKey(b, key, ref, wanted);
    } else {
      efiler::SearchKey(b, key, ref, text);
    }
    if (!IsamOK) return EngineFailure(exact ? "FindKey" : "SearchKey");
    PrintEntry(text, ref);
    return 0;
  });
}

int Create(const std::string& block, const std::vector<std::string>& args) {
  std::int32_t rec_len = 0;
  if (!Number(args[2], rec_len)) return 2;
  IsamKeyDescr descr;
  const int keys = static_cast<int>(args.size()) - 3;
  for (int k = 1; k <= keys; ++k) {
    const std::string& pair = args[static_cast<std::size_t>(k) + 2];
    int key_len = 0;
    bool dups = false;
    if (!isam::ParseKeyDescription(pair, key_len, dups)) {
      std::cerr << "malformed key description (LEN:DUPS, DUPS 0 or 1): " << pair << "\n";
      return 2;
    }
    if (k <= 100) descr.Set(k, key_len, dups);
  }
  if (!efiler::InitEngine({}, [](int, const std::string& text) { std::cerr << Cp1252ToUtf8(text) << "\n"; })) {
    return 1;
  }
  efiler::CreateFileBlock(block, rec_len, keys, descr);
  const int rc = IsamOK ? 0 : EngineFailure("create");
  efiler::ExitIsam();
  return rc;
}

int RecordCommand(const std::string& cmd, const std::string& block, const std::vector<std::string>& args) {
  return WithBlock(block, cmd == "getrec", [&](FileBlockPtr b) {
    std::vector<std::uint8_t> rec(static_cast<std::size_t>(b->dh.rec_len), 0);
    if (cmd == "addrec") {
      std::string text;
      if (args.size() > 2 && !Text(args[2], text)) return 2;
      std::copy_n(text.begin(), std::min(text.size(), rec.size() - 4), rec.begin() + 4);
      std::int32_t ref = 0;
      efiler::AddRec(b, ref, rec);
      if (!IsamOK) return EngineFailure("AddRec");
      std::cout << ref << "\n";
      return 0;
    }
    if (args.size() < 3) return Usage();
    std::int32_t ref = 0;
    if (!Number(args[2], ref)) return 2;
    if (cmd == "delrec") {
      efiler::DeleteRec(b, ref);
      return IsamOK ? 0 : EngineFailure("DeleteRec");
    }
    efiler::GetRec(b, ref, rec);
    if (!IsamOK) return EngineFailure("GetRec");
    for (std::size_t i = 0; i < rec.size(); i += 16) {
      char line[96];
      int at = std::snprintf(line, sizeof line, "%6zu ", i);
      for (std::size_t j = i; j < std::min(i + 16, rec.size()); ++j) {
        at += std::snprintf(line + at, sizeof line - static_cast<std::size_t>(at), " %02x", rec[j]);
      }
      std::cout << line << "  "
                << Cp1252ToUtf8(isam::EscapeKeyText(std::string(rec.begin() + static_cast<std::ptrdiff_t>(i),
                                                                rec.begin() + static_cast<std::ptrdiff_t>(std::min(i + 16, rec.size())))))
                << "\n";
    }
    return 0;
  });
}

int KeyCommand(const std::string& cmd, const std::string& block, const std::vector<std::string>& args) {
  if (args.size() != 5) return Usage();
  std::string text;
  std::int32_t key = 0;
  std::int32_t ref = 0;
  if (!Number(args[2], key) || !Number(args[3], ref) || !Text(args[4], text)) return 2;
  return WithBlock(block, false, [&](FileBlockPtr b) {
    if (cmd == "addkey") {
      efiler::AddKey(b, key, ref, text);
    } else {
      efiler::DeleteKey(b, key, ref, text);
    }
    return IsamOK ? 0 : EngineFailure(cmd == "addkey" ? "AddKey" : "DeleteKey");
  });
}

int Run(const std::string& block, const std::string& calls_file) {
  std::error_code ec;
  std::ifstream in(calls_file, std::ios::binary);
  if (!in || !std::filesystem::is_regular_file(calls_file, ec)) {
    std::cerr << "cannot read " << calls_file << ": not a file\n";
    return 1;
  }
  std::ostringstream calls;
  calls << in.rdbuf();
  if (in.bad()) {
    std::cerr << "cannot read " << calls_file << "\n";
    return 1;
  }
  isam::InitIsam(0, efiler::kPageBuffers);
  std::string error;
  const bool ok = isam::RunCalls(block, calls.str(), error);
  isam::ExitIsam();
  if (!ok) {
    std::cerr << "run: " << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 2) return Usage();
  const std::string& cmd = args[0];
  std::string block;
  if (!Cp1252Arg(args[1], block)) return 2;
  std::int32_t key = 0;
  if (cmd == "verify") return Verify(block);
  if (cmd == "dump") {
    std::string error;
    if (!isam::DumpBlock(block, args.size() > 2 && args[2] == "--pages", std::cout, error)) {
      std::cerr << "dump: " << error << "\n";
      return 1;
    }
    return 0;
  }
  if (cmd == "walk" && args.size() == 3) return Number(args[2], key) ? Walk(block, key) : 2;
  if ((cmd == "find" || cmd == "search") && args.size() == 4) {
    return Number(args[2], key) ? Lookup(block, key, args[3], cmd == "find") : 2;
  }
  if (cmd == "create" && args.size() >= 3) return Create(block, args);
  if (cmd == "addrec" || cmd == "getrec" || cmd == "delrec") return RecordCommand(cmd, block, args);
  if (cmd == "addkey" || cmd == "delkey") return KeyCommand(cmd, block, args);
  if (cmd == "run" && args.size() == 3) return Run(block, args[2]);
  return Usage();
}
