// The fixture of the label and giro slip tests: the print fixture (a scripted
// printer, recording surfaces), the engine started over file operations that
// can fail a chosen call, a data folder, and a label set-up on the test
// printer. Recording devices of 254 dots per inch make a dot a tenth of a
// millimetre, so recorded positions are the layout's own numbers.
#pragma once

#include <QImage>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/glodefs.h"
#include "base/prsetup.h"
#include "forms/labels/eetikett32.h"
#include "forms/labels/egiro.h"
#include "forms/main/emainform.h"
#include "isam/filer.h"
#include "kit/faultfileops.h"
#include "kit/printtest.h"
#include "kit/processstate.h"
#include "support/testsupport.h"

namespace medl::test {

constexpr int kTenthMmDpi = 254;

// Stores a new label or slip through its file layer; its record number.
inline std::int32_t AddLabel(const std::string& text) {
  ClearLabelRec();
  CurEtikett.Etk = text;
  std::int32_t ref = 0;
  LabelStore(true, ref);
  return ref;
}
inline std::int32_t AddSlip(const std::string& payee, const std::string& littera, const std::string& giro = "") {
  ClearGiroRec();
  CurGiro.Mottagare = payee;
  CurGiro.Lnr = littera;
  CurGiro.TillG = giro;
  std::int32_t ref = 0;
  GiroStore(true, ref);
  return ref;
}

class LabelTest : public PrintFixture {
 protected:
  void SetUp() override {
    PrintFixture::SetUp();
    SetFileOps(&faults);
    ASSERT_EQ(isam::InitIsam(0, 200), 200);
    Konfig.DataDir.assign(dir.path());
    AppCaption = "medlvorp";  // the main window's, which the registers' print titles begin with
    UseSetup(1);
  }
  void TearDown() override {
    ResetProcessState();
    SetFileOps(nullptr);
    AppCaption.clear();
    PrintFixture::TearDown();
  }

  // Label set-up n with its defaults, on the test printer, current as the
  // settings dialog makes it; every set-up has its default name, as in a
  // fresh configuration.
  void UseSetup(int n) {
    for (int k = 1; k <= kSetupCount; ++k)
      Konfig.EtikettEnvName[static_cast<std::size_t>(k - 1)] = DefaultEtikettEnvName(k);
    Konfig.EtikettEnvNr = static_cast<std::uint8_t>(n);
    CurEtikettEnv = DefaultEtikettEnv(n, MakeSetup({0, 0, 0, 0}));
  }
  // Recorded positions in tenths of a millimetre, y down.
  void TenthMmDevice() {
    surfaces.device.dpi_x = surfaces.device.dpi_y = kTenthMmDpi;
    surfaces.device.width = 2100;
    surfaces.device.height = 2970;
  }

  std::string Path(const std::string& name) const { return dir.File(name); }
  std::uintmax_t Size(const std::string& name) const { return std::filesystem::file_size(Path(name)); }
  bool UserOnly(const std::string& name) const {
    struct stat st {};
    return ::stat(Path(name).c_str(), &st) == 0 && (st.st_mode & 077) == 0;
  }
  // A picture file of w x h pixels.
  std::string Picture(const std::string& name, int w = 8, int h = 4) const {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::blue);
    image.save(QString::fromStdString(Path(name)), "PNG");
    return Path(name);
  }
  const RecordedJob& Job(std::size_t i = 0) const { return *surfaces.jobs.at(i); }
  // The texts of every page of the last job.
  std::vector<std::vector<RecordedText>> PageTexts() const {
    std::vector<std::vector<RecordedText>> pages;
    for (const RecordedPage& p : surfaces.jobs.back()->pages) pages.push_back(p.texts);
    return pages;
  }

  FaultFileOps faults;
  TempDir dir;
};

}  // namespace medl::test
