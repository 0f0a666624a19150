// The about box: the program's title, name, version and build, and a
// summary of the memory in use. OK closes it. The version and the build
// number are here, where the main window's caption and start message take
// them too.
//
//   TAboutBox box;
//   box.ShowModal();
//
// Texts are Windows-1252; the memory summary has CR LF between its lines.
#pragma once

#include <cstdint>
#include <string>

#include "base/services.h"
#include "forms/bases/emodal.h"

namespace medl {

// The program's version text and build number.
std::string ProgramVersion();
inline constexpr const char* kBuildNumber = "2500426";

// The memory summary of the about box, five lines:
//   system <load>% av totalt <physical>mb
//   pagefile <used>% av totalt <swap>mb
//   virtual <used>% av totalt <address space>mb
//   systemleft <lowest physical left>mb
//   totalleft <lowest address space left>mb
// Totals are whole MB (bytes div 2^20); the shares and the lowest figures
// left after a memory check are rounded, 0 when nothing is known.
std::string MemorySummary(const MemoryTotals& totals, std::int64_t lowest_phys_left,
                          std::int64_t lowest_virtual_left);

class AboutView : public ModalView {};

class TAboutBox : public TModalForm<TAboutBox, AboutView> {
 public:
  // Takes the texts as the program now stands.
  TAboutBox();

  void OKButtonClick() { Close(mr::kOk); }

  // ---- What the view shows ----
  const std::string& Caption() const { return caption_; }      // the application's title
  const std::string& ProductName() const { return product_; }  // the program's name
  const std::string& Version() const { return version_; }      // "ver " + the version
  const std::string& MakerLine() const { return maker_; }      // the maker and the build
  const std::string& Comments() const { return comments_; }    // the memory summary

 private:
  std::string caption_;
  std::string product_;
  std::string version_;
  std::string maker_;
  std::string comments_;
};

}  // namespace medl
