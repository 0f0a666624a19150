// What the tests of the printed list commands add to the report fixture: a
// member pick played by the kit's user (kit/playedpicks.h), which records how
// the command asked for it and the club's filter and sort order at that
// moment, and the lines of every recorded job by its title.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "forms/bases/clubpicks.h"
#include "kit/playedpicks.h"
#include "model/gubuffers.h"
#include "model/gudefaults.h"
#include "model/gumedlfile.h"
#include "reports/gulistframe.h"
#include "support/scopedpicks.h"
#include "reporttest.h"

namespace medl::test {

// Plays the member picks of a command (kit/playedpicks.h) and remembers how
// they were asked for.
struct PickPlayer {
  struct Asked {
    std::string title;
    MedlPickOptions options;
    bool onlyWithClass = false;                    // xfilter 1 at the pick
    IndexedArray<std::int8_t, 1, 10> sortOrder;    // SortOrdn at the pick
  };
  std::vector<Asked> asked;
  bool cancel = false;               // the user cancels the pick
  std::vector<std::int32_t> order;   // the members picked, in this order (empty: every candidate)

  // Install it with ScopedMedlPickMaker.
  MedlPickMaker Maker() {
    return [this](WindowHandle, std::string_view title, const MedlPickOptions& o) -> std::unique_ptr<TEPick> {
      asked.push_back({std::string(title), o, CurInfo.xfilter[1], CurInfo.SortOrdn});
      PickUser user;
      user.cancel = cancel;
      if (!order.empty()) user.picks = order;
      return PlayMemberPick(title, o, user);
    };
  }
};

// Adds a member as the member dialog does.
inline std::int32_t AddRunner(const std::string& last, const std::string& first, const std::string& klass,
                              const std::string& persnr = "750101-1234", const std::string& lnr = "9999") {
  ClearMedlRec();
  CurMedl.lastname = last;
  CurMedl.firstname = first;
  CurMedl.aktiv = klass;
  CurMedl.persnr = persnr;
  CurMedl.Lnr = lnr;
  std::int32_t n = 0;
  MedlStore(true, n);
  EXPECT_TRUE(IsamOK) << last;
  return n;
}

// The recorded jobs of that title ("medlvorp:" + title).
inline std::vector<const RecordedJob*> JobsTitled(const ScopedRecordingSurfaces& surfaces, const std::string& title) {
  std::vector<const RecordedJob*> jobs;
  for (const auto& job : surfaces.jobs)
    if (job->request.title == "medlvorp:" + title) jobs.push_back(job.get());
  return jobs;
}

// Every line of a job, page after page, without the page feet (the line
// that ends in the time of printing).
inline std::vector<std::string> JobLines(const RecordedJob& job) {
  std::vector<std::string> lines;
  for (const RecordedPage& page : job.pages)
    for (const std::string& line : Texts(PrintedLines(page)))
      if (line.find("2024-05-16 08:30:05") == std::string::npos) lines.push_back(line);
  return lines;
}

}  // namespace medl::test
