// For the tests that print the program's lists through a print server: a
// CUPS server of the test's own with the printer "Kansliet", the machine's
// printers and the Qt surfaces of the program on it, and no PDF folder, so
// that a job on a set-up naming "Kansliet" goes to its queue. What the
// printer was sent, and the job the server kept, are read back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/glodefs.h"
#include "base/printers.h"
#include "forms/print/printsurface.h"
#include "forms/qt/qtprinters.h"
#include "forms/qt/qtprintsurface.h"
#include "support/cupsserver.h"
#include "support/testsupport.h"

namespace medl::test {

constexpr const char* kQueueName = "Kansliet";

class PrintServerOfTheTest {
 public:
  // Starts the server and puts the program's printers on it. False (with a
  // failure) when it cannot start.
  bool Start(const std::string& pdf_file) {
    if (!cups.Start()) {
      ADD_FAILURE() << cups.error();
      return false;
    }
    if (!cups.AddPrinter(kQueueName)) {
      ADD_FAILURE() << cups.error();
      return false;
    }
    printers.SetPdfOutputFile(pdf_file);
    SetPrinters(&printers);
    UseQueue();
    return true;
  }
  // Jobs go to the queue (and not to the PDF folder of a test).
  static void UseQueue() {
    SetPrintSurfaces(&QtSurfaces());
    ClearPrintToPdfSetting();
  }
  // The set-up prints on the queue, on that paper and orientation.
  static void OnQueue(PrinterSetupRec& setup, std::int16_t paper, std::int16_t orientation) {
    setup.Valid = 1;
    setup.Device = kQueueName;
    setup.DevMode = MakeDevMode(kQueueName, orientation, paper);
  }

  // The last job the server took, once it has ended.
  CupsServer::Job LastJob() {
    const std::vector<int> jobs = cups.Jobs();
    return jobs.empty() ? CupsServer::Job{} : cups.WaitForJob(*std::max_element(jobs.begin(), jobs.end()));
  }
  // The document the printer was sent for job number `n` (from 1), saved
  // in `file`.
  std::string Sent(std::size_t n, const std::string& file) {
    const std::vector<std::string> sent = cups.WaitForPrinted(n);
    if (sent.size() < n) {
      ADD_FAILURE() << "the printer was sent " << sent.size() << " jobs\n" << cups.Log();
      return {};
    }
    WriteFile(file, sent[n - 1]);
    return file;
  }

  CupsServer cups;
  QtPrinters printers;
};

}  // namespace medl::test
