// isamtool: looks into and checks the record files of a block.
//
//   isamtool dump BLOCK [--pages]   the data and key headers (and every page)
//   isamtool walk BLOCK KEY         the entries of index KEY in key order
//   isamtool verify BLOCK           checks the block; exit status 1 on a fault
//
// BLOCK is the block name without extension ("data" or "data;index"). Key
// texts are written with bytes outside 20-7E hex as \xhh.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "isam/btfileio.h"
#include "isam/filer.h"
#include "isam/isamtool.h"

namespace {

using namespace medl;

int Usage() {
  std::cerr << "usage: isamtool dump BLOCK [--pages]\n"
               "       isamtool walk BLOCK KEY\n"
               "       isamtool verify BLOCK\n";
  return 2;
}

int EngineFailure(const std::string& what) {
  std::cerr << what << " failed: engine error " << IsamError << " (system error " << IsamDosError << ")\n";
  return 1;
}

int Verify(const std::string& block) {
  isam::VerifyReport report;
  const bool sound = isam::VerifyBlock(block, report);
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

int Walk(const std::string& block, int key) {
  isam::InitIsam(0, 200);
  FileBlockPtr b = nullptr;
  isam::OpenFileBlock(b, block, true, false, false, false);
  if (!IsamOK) return EngineFailure("open");
  isam::ClearKey(b, key);
  if (!IsamOK) return EngineFailure("ClearKey");
  std::int32_t ref = 0;
  IsamKeyStr text;
  for (;;) {
    isam::NextKey(b, key, ref, text);
    if (!IsamOK) break;
    std::cout << isam::EscapeKeyText(text.view()) << '\t' << ref << '\n';
  }
  const int error = IsamError;
  isam::CloseFileBlock(b);
  isam::ExitIsam();
  if (error != 10250) {
    IsamError = error;
    return EngineFailure("NextKey");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 2) return Usage();
  const std::string& cmd = args[0];
  const std::string block = Utf8ToCp1252Exact(args[1]);
  if (cmd == "verify") return Verify(block);
  if (cmd == "dump") {
    std::string error;
    if (!isam::DumpBlock(block, args.size() > 2 && args[2] == "--pages", std::cout, error)) {
      std::cerr << "dump: " << error << "\n";
      return 1;
    }
    return 0;
  }
  if (cmd == "walk" && args.size() == 3) return Walk(block, std::atoi(args[2].c_str()));
  return Usage();
}
