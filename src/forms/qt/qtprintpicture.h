// The picture reader on Qt: picture files decoded by QImageReader within the
// limits of printpicture.h, and the five built-in closing pictures drawn
// with QPainter (orienteering motifs, 240 x 180 pixels). The program
// installs it at start (InstallQtServices); tests that print pictures
// install it themselves.
#pragma once

#include <string>

#include "forms/print/printpicture.h"

namespace medl {

class QtPictureReader : public PictureReader {
 public:
  bool Load(const std::string& path, PrintImage& out, std::string& why) override;
  const PrintImage& BuiltIn(int slot) override;
};

// The one Qt picture reader.
QtPictureReader& QtPictures();

}  // namespace medl
