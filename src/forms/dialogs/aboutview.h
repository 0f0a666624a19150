// The Qt windows of the two about boxes (about32, aboutx32).
//
// The about box: the program's icon and name, "Version", the maker line,
// "Comments" (the memory summary) and the logo on a panel, and "OKButton".
// The maker's box: its pictures, the maker's programs in a radio group, the
// contact links and the web shop; a click anywhere but on a link closes it.
#pragma once

#include <vector>

#include "forms/dialogs/about32.h"
#include "forms/dialogs/aboutx32.h"
#include "forms/qt/qtmodal.h"

class QLabel;

namespace medl {

class QtAboutBox : public QtModalDialog<AboutView> {
 public:
  explicit QtAboutBox(TAboutBox& form);

 private:
  TAboutBox& form_;
};

class QtAboutBoxX : public QtModalDialog<AboutXView> {
 public:
  explicit QtAboutBoxX(TAboutBoxX& form);
  void Refresh() override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TAboutBoxX& form_;
  std::vector<QLabel*> links_;  // parallel to the form's links
};

}  // namespace medl
