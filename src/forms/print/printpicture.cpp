/*
 * Sends every picture load and built-in picture through one installed PictureReader, or through a
 * headless default that reads nothing and returns an empty picture when none is installed.
 * ClosingPicture tries the slot's file first and otherwise falls back to the slot's built-in
 * picture and name.
 */
#include "forms/print/printpicture.h"

#include "base/codepage.h"
#include "base/esmall.h"

namespace medl {
namespace {

HeadlessPictureReader g_default_reader;
PictureReader* g_reader = nullptr;

// Any slot outside 0..4 becomes 0 (slot 7 gives slot 0), so a built-in picture and its name always
// agree.
int SlotOf(int slot) { return slot >= 0 && slot <= 4 ? slot : 0; }

}  // namespace

PictureReader& Pictures() { return g_reader ? *g_reader : g_default_reader; }
void SetPictureReader(PictureReader* reader) { g_reader = reader; }

bool HeadlessPictureReader::Load(const std::string&, PrintImage&, std::string& why) {
  why = W("ingen bildläsare installerad");
  return false;
}

const PrintImage& HeadlessPictureReader::BuiltIn(int) {
  static const PrintImage empty;
  return empty;
}

bool LoadPictureFile(const std::string& path, PrintImage& out, std::string& why) {
  return Pictures().Load(path, out, why);
}

const PrintImage& BuiltInPicture(int slot) { return Pictures().BuiltIn(SlotOf(slot)); }

std::string BuiltInPictureName(int slot) { return "PrBildres" + std::to_string(SlotOf(slot)); }

PrintImage ClosingPicture(int slot, const std::string& path, std::string& shown, std::string& why) {
  why.clear();
  PrintImage loaded;
  if (FileFound(path) && LoadPictureFile(path, loaded, why)) {
    shown = path.substr(0, 128);
    return loaded;
  }
  // A missing file leaves `why` empty; only a file that exists but could not be read keeps its
  // reason.
  if (!FileFound(path)) why.clear();
  shown = BuiltInPictureName(slot);
  return BuiltInPicture(slot);
}

}  // namespace medl
