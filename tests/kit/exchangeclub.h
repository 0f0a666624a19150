// A club with something in every field that the exchange file carries, made
// through the file layers as the windows make it, for the tests of the
// exchange files: categories with fees, addresses and giro texts, members
// with every field, and a season with a competition with entries (ordinary
// and late, extras, results, badges), a team competition and one without
// entries. Fees are not 0 and codes are upper case, as the import keeps them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/codepage.h"
#include "exchange/guimport.h"
#include "kit/recordingsurface.h"
#include "support/testsupport.h"
#include "model/guanmfile.h"
#include "model/gubuffers.h"
#include "model/gudefaults.h"
#include "model/gumedlfile.h"
#include "model/gurecords.h"

namespace medl::test {

// The lines of a text whose lines end in CR LF; a last line without one is
// marked.
inline std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start) + "<no CR LF>");
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The CR LF lines of a file.
inline std::vector<std::string> FileLines(const std::string& path) { return TextLines(ReadFile(path)); }

// Every line that the log lists printed on the surfaces.
inline std::vector<std::string> PrintedLines(const RecordingSurfaces& surfaces) {
  std::vector<std::string> lines;
  for (const auto& job : surfaces.jobs)
    for (const auto& page : job->pages)
      for (const auto& t : page.texts) lines.push_back(t.text);
  return lines;
}

struct MemberSpec {
  std::string lnr, last, first, adress, postnr, ort, mail, persnr, utd, avgkod, tfn, funkt, aktiv;
  std::int32_t si = 0, em = 0, ranking = 0, points = 0;
};

inline std::int32_t StoreMember(const MemberSpec& m) {
  ClearMedlRec();
  CurMedl.Lnr = m.lnr;
  CurMedl.lastname = m.last;
  CurMedl.firstname = m.first;
  CurMedl.adress = m.adress;
  CurMedl.postnr = m.postnr;
  CurMedl.ort = m.ort;
  CurMedl.emailadr = m.mail;
  CurMedl.persnr = m.persnr;
  CurMedl.Utdkod = m.utd;
  CurMedl.avgkod = m.avgkod;
  CurMedl.tfn = m.tfn;
  CurMedl.funkt = m.funkt;
  CurMedl.aktiv = m.aktiv;
  CurMedl.bricknummersi = m.si;
  CurMedl.bricknummerem = m.em;
  CurMedl.ranking = m.ranking;
  CurMedl.rankingpoints = m.points;
  std::int32_t n = 0;
  MedlStore(true, n);
  EXPECT_GT(n, 0) << m.last;
  return n;
}

// Entry slot of member recNr (its names as stored).
inline persanmRec Entry(std::int32_t member, const std::string& klass, std::uint8_t avgflag, std::uint8_t late,
                        double fee, double surcharge) {
  std::int32_t n = member;
  bool found = false, eof = false;
  MedlSeek(RcRtn, "", n, found, eof);
  EXPECT_TRUE(found);
  persanmRec s;
  s.prec = static_cast<std::int16_t>(member);
  s.firstname = CurMedl.firstname;
  s.lastname = CurMedl.lastname;
  s.klass = klass;
  s.avgflag = avgflag;
  s.eavgflag = late;
  s.avgift = fee;
  s.eavgift = surcharge;
  return s;
}

// Stores CurAnm (with CurLag) as a new competition, its totals and the
// club's statistics counted as the entry grid counts them.
inline std::int32_t StoreCompetition() {
  CountCompetitionTotals();
  std::int32_t n = 0;
  AnmStore(true, n);
  EXPECT_GT(n, 0);
  return n;
}

// Fills the club whose member file is open; its season becomes 2.
inline void FillClub(const std::vector<MemberSpec>& extra = {}) {
  CurInfo.EgetPG = "12345-6";
  CurInfo.EgetBG = "987-6543";
  CurInfo.postgiromode = Tgirotyp::bankgiro;
  CurInfo.Category[1].Name = "A1";
  CurInfo.Category[1].medlavg = 250;
  CurInfo.Category[2].Name = "UN";
  CurInfo.Category[2].medlavg = 125.5;
  CurInfo.Category[5].medlavg = 50;
  CurInfo.avge = 160;
  CurInfo.avgu = 70;
  CurInfo.avgo = 130;
  CurInfo.licens = true;
  CurInfo.adress[1] = "Box 12";
  CurInfo.adress[2] = W("175 21 Järfälla");
  CurInfo.adressS[1] = "Startlistor";
  CurInfo.adressR[3] = "Resultat";
  CurInfo.adressK[1] = W("Kassör Åsa");
  CurInfo.girotext[1] = W("Medlemsavgift för 2024");
  CurInfo.girotext[3] = "Tack!";
  CloseCompetitionFiles();
  CurInfo.anmval = 2;
  OpenCompetitionFiles(true);
  ASSERT_TRUE(SeasonOpen);

  std::vector<MemberSpec> members = {
      {"0001", W("Åberg"), "Anna", "Storgatan 5", "17521", W("Järfälla"), "anna@example.se", "750101-1234", "X",
       "A1", "08-123456", "Kassör", "D21", 123456, 654321, 42, 12345},
      {"0002", "Berg", "Olle", W("Långvägen 3"), "17522", "Barkarby", "", "080202-2222", "", "UN", "", "", "H16", 0,
       0, 0, 0},
      {"0003", "Berg", "Olle", "Kortvägen 9", "17523", "Barkarby", "olle2@example.se", "600303-3333", "", "ZZ",
       "", "Ledare", "H60", 7, 0, 0, -250},
      {"0004", "Dahl", "Kim", "", "", "", "", "", "", "A1", "", "", "", 0, 0, 0, 0},
  };
  members.insert(members.end(), extra.begin(), extra.end());
  std::vector<std::int32_t> rec;
  for (const MemberSpec& m : members) rec.push_back(StoreMember(m));

  ClearAnmRec();
  CurAnm.tDatum = "24-05-18";
  CurAnm.Tvl = "Natt-OL";
  CurAnm.Arr = "OK Ravinen";
  CurAnm.arrurl = "https://ravinen.example.se/natt";
  CurAnm.Dag = W("Lördag");
  CurAnm.aDatum = "Fredag  2024-05-10";
  CurAnm.iDatum = "Onsdag  2024-05-08";
  CurAnm.eDatum = W("Måndag  2024-05-13");
  CurAnm.avge = 150;
  CurAnm.avgu = 60;
  CurAnm.avgo = 120;
  CurAnm.efaktor = "*1.5";
  CurAnm.licens = true;
  CurAnm.vakthund = true;
  CurAnm.pgiro = "4455-1";
  CurAnm.bgiro = "5566-2";
  CurAnm.postgiromode = Tgirotyp::bankgiro1;
  CurAnm.startlista = 15;
  CurAnm.logi[1] = 200;
  CurAnm.logi[2] = 35.5;
  CurAnm.logi[3] = 12.25;
  CurAnm.adress[1] = "OK Ravinen";
  CurAnm.adress[2] = "Box 7";
  persanmRec a = Entry(rec[0], "D21", 3, 0, 120, 0);
  a.logi[1] = true;
  a.logi[3] = true;
  a.plats = 3;
  a.startande = 40;
  a.segrtid = 2710;
  a.ltid = 3104;
  a.stid = 68400;
  a.mark = 2;
  a.bansize = 4200;
  persanmRec b = Entry(rec[1], "H16", 2, 1, 60, 30);
  b.plats = -2;
  b.mark = 4;
  persanmRec c = Entry(rec[3], "H21E", 1, 0, 150, 0);
  c.plats = -11;
  c.bansize = 4000000000u;
  CurAnm.persAnm[1] = a;
  CurAnm.persAnm[2] = b;
  CurAnm.persAnm[4] = c;  // a free slot between
  StoreCompetition();

  ClearAnmRec();
  CurAnm.tDatum = "24-06-01";
  CurAnm.Tvl = "Stafett";
  CurAnm.Arr = W("IFK Lidingö");
  CurAnm.Dag = W("Lördag");
  CurLag.L[1] = laganmRec{1, "Damlaget", 450, 2, 12, 7200, 7900, {}};
  CurLag.L[3] = laganmRec{1, "Herrlaget", 450.5, -1, 20, 6900, 0, {}};
  StoreCompetition();

  ClearAnmRec();
  CurAnm.tDatum = "24-04-20";
  CurAnm.Tvl = W("Vårsprinten");
  CurAnm.Arr = "Sprint OK";
  CurAnm.Dag = W("Lördag");
  StoreCompetition();
}

}  // namespace medl::test
