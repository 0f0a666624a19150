/*
 * Checks the byte layout of the four stored record kinds against fixed offsets, how decoding
 * treats damaged bytes, the list of stored texts whose length exceeds their field, and the words
 * for result codes. Each layout test hands CheckLayout a table of fields, each with its offset,
 * the little-endian bytes it must be stored as and a setter. CheckLayout sets them all in one
 * record, encodes it, compares every field and requires zero in each byte no field claims. It then
 * decodes the result and encodes that again, which checks the round trip. A wrong offset in a
 * table shows as a mismatch at that field or as a stray byte.
 */
#include "model/gudefs.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/codepage.h"

namespace medl {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes U8(int v) { return {static_cast<std::uint8_t>(v)}; }
// Little-endian: byte i holds bits 8i to 8i+7 of v, the order the stored records use.
Bytes LE(std::uint64_t v, int n) {
  Bytes b;
  for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  return b;
}
// The cast to 16 unsigned bits stores a negative value in two's complement, so -321 gives the
// bytes expected at Category[0].Count; I32 does the same in 32 bits.
Bytes I16(int v) { return LE(static_cast<std::uint16_t>(v), 2); }
Bytes I32(std::int64_t v) { return LE(static_cast<std::uint32_t>(v), 4); }
// The double's own bit pattern, written as eight little-endian bytes.
Bytes F64(double v) { return LE(std::bit_cast<std::uint64_t>(v), 8); }
// Length byte and the text; the rest of the capacity is zero in a fresh record.
Bytes Str(std::string_view s) {
  Bytes b(s.size() + 1);
  b[0] = static_cast<std::uint8_t>(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) b[i + 1] = static_cast<std::uint8_t>(s[i]);
  return b;
}

template <class Rec>
struct FieldCase {
  const char* field;
  std::size_t offset;
  Bytes stored;
  std::function<void(Rec&)> set;
};

// Sets every field of the table in a fresh record, encodes it into a buffer
// full of junk and checks: each field's bytes sit at its offset, every other
// byte is written as zero, and decoding gives the record back byte-exactly.
template <class Rec>
void CheckLayout(const std::vector<FieldCase<Rec>>& cases) {
  Rec rec;
  for (const auto& c : cases) c.set(rec);
  // Junk first, so a byte that Encode does not write shows as 0xEE, not as zero.
  Bytes buf(Rec::kSize, 0xEE);
  rec.Encode(buf.data());

  // Marks the bytes some case claims; a field the table leaves unset must therefore encode as
  // zero.
  std::vector<bool> covered(Rec::kSize, false);
  for (const auto& c : cases) {
    // ASSERT ends the check at once when a case runs past the record, before the copy below would
    // read outside the buffer.
    ASSERT_LE(c.offset + c.stored.size(), Rec::kSize) << c.field;
    const Bytes got(buf.begin() + c.offset, buf.begin() + c.offset + c.stored.size());
    EXPECT_EQ(got, c.stored) << c.field << " at " << c.offset;
    for (std::size_t i = 0; i < c.stored.size(); ++i) covered[c.offset + i] = true;
  }
  for (std::size_t i = 0; i < Rec::kSize; ++i) {
    if (covered[i]) continue;
    // ASSERT stops at the first stray byte instead of reporting every byte of a shifted field.
    ASSERT_EQ(buf[i], 0) << "stray byte at " << i;
  }

  // Decoding the encoded bytes must give back the record that was set, as its operator== compares
  // it.
  const Rec back = Rec::Decode(buf.data());
  EXPECT_TRUE(back == rec);
  // A second fill with another junk value, so bytes the second encode leaves alone cannot match by
  // chance.
  Bytes again(Rec::kSize, 0x11);
  back.Encode(again.data());
  EXPECT_EQ(again, buf);
}

// BackupPath is expected as its characters ended by a zero byte, with no length byte in front, and
// SortOrdn[1] = -3 as the single byte 0xFD.
TEST(RecordLayout, InfoRecFieldsAtTheirOffsets) {
  // The club name holds a non-ASCII letter; Str(club) expects its bytes stored as they are.
  const std::string club = W("OK Ärlan");
  // The category rows from 1094 are 22 bytes each: a name of length byte and two letters, a 16-bit
  // count, two reals and a filter byte. So Category[0].Count is at 1097 and Category[1].Name at
  // 1116. The season cells from 1226 are 20 bytes each, six per season. Cell [3][2] starts at 1226
  // + (2*6 + 2)*20 = 1506, and its sumEanmavg, after two counts and one real, at 1518.
  CheckLayout<InfoRec>({
      {"DataStatus", 0, I32(0x01020304), [](InfoRec& r) { r.DataStatus = 0x01020304; }},
      {"Lnr", 4, Str("07"), [](InfoRec& r) { r.Lnr = "07"; }},
      {"Klubb", 7, Str(club), [&](InfoRec& r) { r.Klubb = club; }},
      {"postgiromode", 38, U8(3), [](InfoRec& r) { r.postgiromode = Tgirotyp::bankgiro; }},
      {"BackupPath", 39, Bytes{'/', 'b', 'k', 0}, [](InfoRec& r) { r.BackupPath = TLongPathName("/bk"); }},
      {"EgetPG", 1064, Str("1234567-8"), [](InfoRec& r) { r.EgetPG = "1234567-8"; }},
      {"EgetBG", 1079, Str("765-4321"), [](InfoRec& r) { r.EgetBG = "765-4321"; }},
      {"Category[0].Count", 1097, I16(-321), [](InfoRec& r) { r.Category[0].Count = -321; }},
      {"Category[0].sumavg", 1107, F64(9876.5), [](InfoRec& r) { r.Category[0].sumavg = 9876.5; }},
      {"Category[1].Name", 1116, Str("AB"), [](InfoRec& r) { r.Category[1].Name = "AB"; }},
      {"Category[5].Name", 1204, Str("ZZ"), [](InfoRec& r) { r.Category[5].Name = "ZZ"; }},
      {"Category[5].Count", 1207, I16(42), [](InfoRec& r) { r.Category[5].Count = 42; }},
      {"Category[5].medlavg", 1209, F64(150.25), [](InfoRec& r) { r.Category[5].medlavg = 150.25; }},
      {"Category[5].sumavg", 1217, F64(6310.5), [](InfoRec& r) { r.Category[5].sumavg = 6310.5; }},
      {"Category[5].filter", 1225, U8(1), [](InfoRec& r) { r.Category[5].filter = true; }},
      {"CategoryAnm[1][0].AnmCount", 1226, I16(11), [](InfoRec& r) { r.CategoryAnm[1][0].AnmCount = 11; }},
      {"CategoryAnm[3][2].sumEanmavg", 1518, F64(77.5),
       [](InfoRec& r) { r.CategoryAnm[3][2].sumEanmavg = 77.5; }},
      {"CategoryAnm[10][5].AnmCount", 2406, I16(1001), [](InfoRec& r) { r.CategoryAnm[10][5].AnmCount = 1001; }},
      {"CategoryAnm[10][5].EanmCount", 2408, I16(-2), [](InfoRec& r) { r.CategoryAnm[10][5].EanmCount = -2; }},
      {"CategoryAnm[10][5].sumAnmavg", 2410, F64(3.75), [](InfoRec& r) { r.CategoryAnm[10][5].sumAnmavg = 3.75; }},
      {"CategoryAnm[10][5].sumEanmavg", 2418, F64(-8.5),
       [](InfoRec& r) { r.CategoryAnm[10][5].sumEanmavg = -8.5; }},
      {"xfilter[1]", 2426, U8(1), [](InfoRec& r) { r.xfilter[1] = true; }},
      {"xfilter[5]", 2430, U8(1), [](InfoRec& r) { r.xfilter[5] = true; }},
      {"persfilter", 2431, Str("<60"), [](InfoRec& r) { r.persfilter = "<60"; }},
      {"juniorlimit", 2435, Str("20"), [](InfoRec& r) { r.juniorlimit = "20"; }},
      {"junioravg", 2439, F64(55.5), [](InfoRec& r) { r.junioravg = 55.5; }},
      {"adress[1]", 2447, Str("Klubbstugan"), [](InfoRec& r) { r.adress[1] = "Klubbstugan"; }},
      {"adress[5]", 2539, Str("Sverige"), [](InfoRec& r) { r.adress[5] = "Sverige"; }},
      {"adressS[1]", 2562, Str("Startlistor"), [](InfoRec& r) { r.adressS[1] = "Startlistor"; }},
      {"adressR[5]", 2769, Str("Resultat"), [](InfoRec& r) { r.adressR[5] = "Resultat"; }},
      {"girotext[1]", 2792, Str("Medlemsavgift"), [](InfoRec& r) { r.girotext[1] = "Medlemsavgift"; }},
      {"girotext[9]", 3040, Str("Tack!"), [](InfoRec& r) { r.girotext[9] = "Tack!"; }},
      {"SortOrdn[1]", 3071, U8(0xFD), [](InfoRec& r) { r.SortOrdn[1] = -3; }},
      {"SortOrdn[10]", 3080, U8(10), [](InfoRec& r) { r.SortOrdn[10] = 10; }},
      {"SortO", 3081, U8(1), [](InfoRec& r) { r.SortO = true; }},
      {"adressK[1]", 3082, Str("Kassor"), [](InfoRec& r) { r.adressK[1] = "Kassor"; }},
      {"adressK[5]", 3174, Str("Sista"), [](InfoRec& r) { r.adressK[5] = "Sista"; }},
      {"anmval", 3197, I16(7), [](InfoRec& r) { r.anmval = 7; }},
      {"avge", 3199, F64(120.5), [](InfoRec& r) { r.avge = 120.5; }},
      {"avgu", 3207, F64(35.25), [](InfoRec& r) { r.avgu = 35.25; }},
      {"avgo", 3215, F64(80.75), [](InfoRec& r) { r.avgo = 80.75; }},
      {"licens", 3223, U8(1), [](InfoRec& r) { r.licens = true; }},
      {"mtabell", 3224, I16(21), [](InfoRec& r) { r.mtabell = 21; }},
      {"reserv2 first", 3226, U8(0xA5), [](InfoRec& r) { r.reserv2.front() = 0xA5; }},
      {"reserv2 last", 8829, U8(0x5A), [](InfoRec& r) { r.reserv2.back() = 0x5A; }},
      {"slistavg", 8830, F64(10.5), [](InfoRec& r) { r.slistavg = 10.5; }},
      {"rlistavg", 8838, F64(20.5), [](InfoRec& r) { r.rlistavg = 20.5; }},
      {"anmFormData1[0]", 8846, U8(30), [](InfoRec& r) { r.anmFormData1[0] = 30; }},
      {"anmFormData1[29]", 8875, U8(2), [](InfoRec& r) { r.anmFormData1[29] = 2; }},
      {"anmFormData2[0]", 8877, U8(10), [](InfoRec& r) { r.anmFormData2[0] = 10; }},
      {"anmFormData2[9]", 8886, U8(3), [](InfoRec& r) { r.anmFormData2[9] = 3; }},
      {"datafileversion", 8888, I16(899), [](InfoRec& r) { r.datafileversion = 899; }},
      {"reserv first", 8890, U8(0xC3), [](InfoRec& r) { r.reserv.front() = 0xC3; }},
      {"reserv last", 9219, U8(0x3C), [](InfoRec& r) { r.reserv.back() = 0x3C; }},
  });
}

TEST(RecordLayout, MedlRecFieldsAtTheirOffsets) {
  // reserv2 spans 193 to 996 between the small fields and the card numbers; the table sets only
  // the first and last byte of each reserve, so the bytes between must encode as zero.
  CheckLayout<MedlRec>({
      {"DataStatus", 0, I32(-7), [](MedlRec& r) { r.DataStatus = -7; }},
      {"Lnr", 4, Str("0123"), [](MedlRec& r) { r.Lnr = "0123"; }},
      {"iLnr", 9, I32(1598), [](MedlRec& r) { r.iLnr = 1598; }},
      {"SortOrdn", 13, Str("Andersson         Anna Storg55"),
       [](MedlRec& r) { r.SortOrdn = "Andersson         Anna Storg55"; }},
      {"lastname", 44, Str("Andersson-Lindh"), [](MedlRec& r) { r.lastname = "Andersson-Lindh"; }},
      {"firstname", 75, Str("Anna"), [](MedlRec& r) { r.firstname = "Anna"; }},
      {"adress", 90, Str("Storgatan 1"), [](MedlRec& r) { r.adress = "Storgatan 1"; }},
      {"postnr", 113, Str("123 45"), [](MedlRec& r) { r.postnr = "123 45"; }},
      {"ort", 121, Str("Umea"), [](MedlRec& r) { r.ort = "Umea"; }},
      {"tfn", 134, Str("090-123456"), [](MedlRec& r) { r.tfn = "090-123456"; }},
      {"persnr", 149, Str("550101-1234"), [](MedlRec& r) { r.persnr = "550101-1234"; }},
      {"Utdkod", 161, Str("UK"), [](MedlRec& r) { r.Utdkod = "UK"; }},
      {"avgkod", 164, Str("JU"), [](MedlRec& r) { r.avgkod = "JU"; }},
      {"funkt", 167, Str("KASSOR"), [](MedlRec& r) { r.funkt = "KASSOR"; }},
      {"aktiv", 176, Str("H21E"), [](MedlRec& r) { r.aktiv = "H21E"; }},
      {"ranking", 185, I32(4711), [](MedlRec& r) { r.ranking = 4711; }},
      {"reserv3", 189, I16(-5), [](MedlRec& r) { r.reserv3 = -5; }},
      {"reserv4", 191, I16(6), [](MedlRec& r) { r.reserv4 = 6; }},
      {"reserv2 first", 193, U8(0x81), [](MedlRec& r) { r.reserv2.front() = 0x81; }},
      {"reserv2 last", 996, U8(0x18), [](MedlRec& r) { r.reserv2.back() = 0x18; }},
      {"bricknummersi", 997, I32(1234567), [](MedlRec& r) { r.bricknummersi = 1234567; }},
      {"bricknummerem", 1001, I32(7654321), [](MedlRec& r) { r.bricknummerem = 7654321; }},
      {"rankingpoints", 1005, I32(-12345), [](MedlRec& r) { r.rankingpoints = -12345; }},
      {"emailadr", 1009, Str("anna@example.se"), [](MedlRec& r) { r.emailadr = "anna@example.se"; }},
      {"reserv first", 1050, U8(0x99), [](MedlRec& r) { r.reserv.front() = 0x99; }},
      {"reserv last", 1123, U8(0x66), [](MedlRec& r) { r.reserv.back() = 0x66; }},
  });
}

// Giro kinds are stored as one byte, bankgiro1 as 4 here and bankgiro as 3 in the club record;
// bansize gets a value above the signed 32-bit range and is expected as its four unsigned bytes.
TEST(RecordLayout, AnmRecFieldsAtTheirOffsets) {
  // Entry slots start at 348 and are 228 bytes apart. Slot 0's prec at 394 is 348 + 46, slot 1's
  // lastname is at 348 + 228 = 576, and slot 200's lastname is at 348 + 200*228 = 45948. Slot 200
  // ends at 46175, just before the first address line at 46176.
  CheckLayout<AnmRec>({
      {"DataStatus", 0, I32(5), [](AnmRec& r) { r.DataStatus = 5; }},
      {"iLnr", 4, I16(198), [](AnmRec& r) { r.iLnr = 198; }},
      {"Dag", 6, Str("Onsdag"), [](AnmRec& r) { r.Dag = "Onsdag"; }},
      {"tDatum", 14, Str("24-05-15A"), [](AnmRec& r) { r.tDatum = "24-05-15A"; }},
      {"aDatum", 25, Str("Mandag  2024-05-06"), [](AnmRec& r) { r.aDatum = "Mandag  2024-05-06"; }},
      {"eDatum", 44, Str("Fredag  2024-05-10"), [](AnmRec& r) { r.eDatum = "Fredag  2024-05-10"; }},
      {"iDatum", 63, Str("Lordag  2024-05-04"), [](AnmRec& r) { r.iDatum = "Lordag  2024-05-04"; }},
      {"Arr", 82, Str("IFK Arrangor"), [](AnmRec& r) { r.Arr = "IFK Arrangor"; }},
      {"Tvl", 113, Str("Varmland 3-dagars"), [](AnmRec& r) { r.Tvl = "Varmland 3-dagars"; }},
      {"pgiro", 144, Str("11111-1"), [](AnmRec& r) { r.pgiro = "11111-1"; }},
      {"bgiro", 159, Str("222-2222"), [](AnmRec& r) { r.bgiro = "222-2222"; }},
      {"postgiromode", 174, U8(4), [](AnmRec& r) { r.postgiromode = Tgirotyp::bankgiro1; }},
      {"startlista", 175, F64(15.5), [](AnmRec& r) { r.startlista = 15.5; }},
      {"logi[1]", 183, F64(100.25), [](AnmRec& r) { r.logi[1] = 100.25; }},
      {"logi[3]", 199, F64(300.75), [](AnmRec& r) { r.logi[3] = 300.75; }},
      {"avge", 207, F64(150.5), [](AnmRec& r) { r.avge = 150.5; }},
      {"avgu", 215, F64(60.5), [](AnmRec& r) { r.avgu = 60.5; }},
      {"avgo", 223, F64(120.25), [](AnmRec& r) { r.avgo = 120.25; }},
      {"avgee", 231, F64(225.5), [](AnmRec& r) { r.avgee = 225.5; }},
      {"avgeu", 239, F64(90.5), [](AnmRec& r) { r.avgeu = 90.5; }},
      {"avgeo", 247, F64(180.5), [](AnmRec& r) { r.avgeo = 180.5; }},
      {"Sum.e", 255, F64(1.5), [](AnmRec& r) { r.Sum.e = 1.5; }},
      {"Sum.o", 263, F64(2.5), [](AnmRec& r) { r.Sum.o = 2.5; }},
      {"Sum.u", 271, F64(3.5), [](AnmRec& r) { r.Sum.u = 3.5; }},
      {"Sum.ee", 279, F64(4.5), [](AnmRec& r) { r.Sum.ee = 4.5; }},
      {"Sum.eo", 287, F64(5.5), [](AnmRec& r) { r.Sum.eo = 5.5; }},
      {"Sum.eu", 295, F64(6.5), [](AnmRec& r) { r.Sum.eu = 6.5; }},
      {"Sum.eft", 303, F64(7.5), [](AnmRec& r) { r.Sum.eft = 7.5; }},
      {"Sum.ord", 311, F64(8.5), [](AnmRec& r) { r.Sum.ord = 8.5; }},
      {"Sum.all", 319, F64(9.5), [](AnmRec& r) { r.Sum.all = 9.5; }},
      {"Sum.ne", 327, I16(1), [](AnmRec& r) { r.Sum.ne = 1; }},
      {"Sum.nu", 329, I16(2), [](AnmRec& r) { r.Sum.nu = 2; }},
      {"Sum.no", 331, I16(3), [](AnmRec& r) { r.Sum.no = 3; }},
      {"Sum.nee", 333, I16(4), [](AnmRec& r) { r.Sum.nee = 4; }},
      {"Sum.neu", 335, I16(5), [](AnmRec& r) { r.Sum.neu = 5; }},
      {"Sum.neo", 337, I16(6), [](AnmRec& r) { r.Sum.neo = 6; }},
      {"Sum.nord", 339, I16(7), [](AnmRec& r) { r.Sum.nord = 7; }},
      {"Sum.neft", 341, I16(8), [](AnmRec& r) { r.Sum.neft = 8; }},
      {"efaktor", 343, Str("*1.5"), [](AnmRec& r) { r.efaktor = "*1.5"; }},
      {"persAnm[0].prec", 394, I16(-1), [](AnmRec& r) { r.persAnm[0].prec = -1; }},
      {"persAnm[1].lastname", 576, Str("Berg"), [](AnmRec& r) { r.persAnm[1].lastname = "Berg"; }},
      {"persAnm[1].firstname", 607, Str("Bo"), [](AnmRec& r) { r.persAnm[1].firstname = "Bo"; }},
      {"persAnm[1].prec", 622, I16(1599), [](AnmRec& r) { r.persAnm[1].prec = 1599; }},
      {"persAnm[1].eavgflag", 624, U8(1), [](AnmRec& r) { r.persAnm[1].eavgflag = 1; }},
      {"persAnm[1].avgflag", 625, U8(3), [](AnmRec& r) { r.persAnm[1].avgflag = 3; }},
      {"persAnm[1].logi[1]", 626, U8(1), [](AnmRec& r) { r.persAnm[1].logi[1] = true; }},
      {"persAnm[1].logi[3]", 628, U8(1), [](AnmRec& r) { r.persAnm[1].logi[3] = true; }},
      {"persAnm[1].klass", 629, Str("H21E"), [](AnmRec& r) { r.persAnm[1].klass = "H21E"; }},
      {"persAnm[1].plats", 638, I16(-11), [](AnmRec& r) { r.persAnm[1].plats = -11; }},
      {"persAnm[1].startande", 640, I16(87), [](AnmRec& r) { r.persAnm[1].startande = 87; }},
      {"persAnm[1].segrtid", 642, I32(3000), [](AnmRec& r) { r.persAnm[1].segrtid = 3000; }},
      {"persAnm[1].ltid", 646, I32(3601), [](AnmRec& r) { r.persAnm[1].ltid = 3601; }},
      {"persAnm[1].stid", 650, I32(36000), [](AnmRec& r) { r.persAnm[1].stid = 36000; }},
      {"persAnm[1].mark", 654, U8(9), [](AnmRec& r) { r.persAnm[1].mark = 9; }},
      {"persAnm[1].reserv", 655, Bytes{1, 2, 3, 4}, [](AnmRec& r) { r.persAnm[1].reserv = {1, 2, 3, 4}; }},
      {"persAnm[1].avgift", 659, F64(150.5), [](AnmRec& r) { r.persAnm[1].avgift = 150.5; }},
      {"persAnm[1].eavgift", 667, F64(75.25), [](AnmRec& r) { r.persAnm[1].eavgift = 75.25; }},
      {"persAnm[1].bansize", 675, LE(4000000000u, 4), [](AnmRec& r) { r.persAnm[1].bansize = 4000000000u; }},
      {"persAnm[1].kmtid", 679, I32(456), [](AnmRec& r) { r.persAnm[1].kmtid = 456; }},
      {"persAnm[1].reserv1 last", 803, U8(0x77), [](AnmRec& r) { r.persAnm[1].reserv1.back() = 0x77; }},
      {"persAnm[200].lastname", 45948, Str("Sist"), [](AnmRec& r) { r.persAnm[200].lastname = "Sist"; }},
      {"persAnm[200].reserv1 last", 46175, U8(0x44),
       [](AnmRec& r) { r.persAnm[200].reserv1.back() = 0x44; }},
      {"adress[1]", 46176, Str("Arrangorsvagen 2"), [](AnmRec& r) { r.adress[1] = "Arrangorsvagen 2"; }},
      {"adress[5]", 46268, Str("Mora"), [](AnmRec& r) { r.adress[5] = "Mora"; }},
      {"laganm", 46291, I32(17), [](AnmRec& r) { r.laganm = 17; }},
      {"vakthund", 46295, U8(1), [](AnmRec& r) { r.vakthund = true; }},
      {"licens", 46296, U8(1), [](AnmRec& r) { r.licens = true; }},
      {"mtabell", 46297, I16(23), [](AnmRec& r) { r.mtabell = 23; }},
      {"klubbledare", 46299, I32(99), [](AnmRec& r) { r.klubbledare = 99; }},
      {"resultatlista", 46303, F64(25.5), [](AnmRec& r) { r.resultatlista = 25.5; }},
      {"arrurl", 46311, Str("https://example.se/tavling"),
       [](AnmRec& r) { r.arrurl = "https://example.se/tavling"; }},
      {"reserv first", 46432, U8(0xB1), [](AnmRec& r) { r.reserv.front() = 0xB1; }},
      {"reserv last", 46610, U8(0x1B), [](AnmRec& r) { r.reserv.back() = 0x1B; }},
  });
}

TEST(RecordLayout, LagRecRowsAtTheirOffsets) {
  // Team rows start at byte 4 and are 69 bytes apart. Row 1's count is at 4 + 69 = 73, and row
  // 20's name is at 4 + 20*69 + 2 = 1386, after its two-byte count; row 20 ends at 1452.
  CheckLayout<LagRec>({
      {"DataStatus", 0, I32(-1), [](LagRec& r) { r.DataStatus = -1; }},
      {"L[0].antal", 4, I16(20), [](LagRec& r) { r.L[0].antal = 20; }},
      {"L[0].namn", 6, Str("Summa"), [](LagRec& r) { r.L[0].namn = "Summa"; }},
      {"L[0].avgift", 37, F64(2400.5), [](LagRec& r) { r.L[0].avgift = 2400.5; }},
      {"L[0].plats", 45, I16(-5), [](LagRec& r) { r.L[0].plats = -5; }},
      {"L[0].startande", 47, I16(33), [](LagRec& r) { r.L[0].startande = 33; }},
      {"L[0].segrtid", 49, I32(7200), [](LagRec& r) { r.L[0].segrtid = 7200; }},
      {"L[0].ltid", 53, I32(8100), [](LagRec& r) { r.L[0].ltid = 8100; }},
      {"L[0].reserv last", 72, U8(0xAB), [](LagRec& r) { r.L[0].reserv.back() = 0xAB; }},
      {"L[1].antal", 73, I16(1), [](LagRec& r) { r.L[1].antal = 1; }},
      {"L[20].namn", 1386, Str("Lag 20"), [](LagRec& r) { r.L[20].namn = "Lag 20"; }},
      {"L[20].reserv last", 1452, U8(0xCD), [](LagRec& r) { r.L[20].reserv.back() = 0xCD; }},
  });
}

// A damaged slot: length bytes above the capacity and index bytes out of
// range read as something every caller can use safely: a text as its
// field's bytes up to the first zero byte, never as zero bytes. The texts
// of such lengths are the record's faults.
TEST(RecordLayout, DamagedBytesReadAsSafeValues) {
  // Klubb's field holds 30 bytes, 8 to 37, so a length of 200 reads as the 30 'x' bytes, there
  // being no zero byte among them.
  Bytes info(InfoRec::kSize, 0);
  info[7] = 200;            // Klubb length
  std::memset(&info[8], 'x', 30);
  info[38] = 9;             // unknown giro kind
  info[3071] = 11;          // SortOrdn[1] beyond the ten sort fields
  info[3072] = 0xF6;        // SortOrdn[2] = -10, still valid
  info[3197] = 11;          // anmval: season 11
  info[8846 + 4] = 31;      // anmFormData1[4] beyond the 31 columns
  info[8846 + 5] = 0xFF;    // anmFormData1[5] = -1
  info[8877 + 3] = 11;      // anmFormData2[3]
  // Out-of-range values come back as values the callers can use. An unknown giro kind reads as
  // plusgiro, a sort entry of 11 as 0 while -10 is kept, and season 11 as 0. A column entry out of
  // range (31, or -1) reads as its own index, while an in-range 0 stays 0.
  const InfoRec r = InfoRec::Decode(info.data());
  EXPECT_EQ(r.Klubb.size(), 30u);
  EXPECT_EQ(r.postgiromode, Tgirotyp::plusgiro);
  EXPECT_EQ(r.SortOrdn[1], 0);
  EXPECT_EQ(r.SortOrdn[2], -10);
  EXPECT_EQ(r.anmval, 0);
  EXPECT_EQ(r.anmFormData1[4], 4);
  EXPECT_EQ(r.anmFormData1[5], 5);
  EXPECT_EQ(r.anmFormData1[6], 0);
  EXPECT_EQ(r.anmFormData2[3], 3);

  Bytes anm(AnmRec::kSize, 0);
  // Entry slot 7 starts at 348 + 7*228 = 1944, so its klass length byte, at offset 53, lies at
  // byte 1997, the position the fault list names.
  const std::size_t slot7 = 348 + 7 * 228;
  anm[slot7 + 48] = 2;     // eavgflag
  anm[slot7 + 49] = 4;     // avgflag
  anm[slot7 + 78] = 10;    // mark
  anm[slot7 + 53] = 9;     // klass length
  std::memcpy(&anm[slot7 + 54], "H21", 3);
  anm[6] = 8;              // Dag length 8 > 7
  std::memcpy(&anm[7], "Sondag ", 7);
  anm[46311] = 255;        // arrurl length, the field all zeros
  // klass's field holds 8 bytes, so length 9 reads up to the first zero and gives H21; Dag's holds
  // 7, so length 8 gives the seven bytes written; arrurl's all-zero field reads as empty despite
  // length 255.
  const AnmRec a = AnmRec::Decode(anm.data());
  // Out-of-range fee kinds and mark are replaced on decoding: eavgflag 2 by the ordinary kind,
  // avgflag 4 by none, and mark 10 by 0.
  EXPECT_EQ(a.persAnm[7].eavgflag, fee::kOrdinary);
  EXPECT_EQ(a.persAnm[7].avgflag, fee::kNone);
  EXPECT_EQ(a.persAnm[7].mark, 0);
  EXPECT_EQ(a.persAnm[7].klass.str(), "H21");
  EXPECT_EQ(a.Dag.str(), "Sondag ");
  EXPECT_EQ(a.arrurl.str(), "");

  // Only texts are listed: the club's overlong Klubb is listed but none of its damaged index
  // bytes, and the competition's three overlong lengths come here in the order of their bytes.
  EXPECT_EQ(StoredTextFaults<InfoRec>(info.data()),
            std::vector<std::string>{"the text at byte 7 has length 200, its field holds 30"});
  EXPECT_EQ(StoredTextFaults<AnmRec>(anm.data()),
            (std::vector<std::string>{"the text at byte 6 has length 8, its field holds 7",
                                      "the text at byte 1997 has length 9, its field holds 8",
                                      "the text at byte 46311 has length 255, its field holds 120"}));
  Bytes member(MedlRec::kSize, 0);
  Bytes team(LagRec::kSize, 0);
  // An all-zero record has no faults; a member's adress field holds 22 bytes, so a length of 23 at
  // byte 90 is one.
  EXPECT_EQ(StoredTextFaults<MedlRec>(member.data()), std::vector<std::string>{});
  member[90] = 23;  // adress
  EXPECT_EQ(StoredTextFaults<MedlRec>(member.data()),
            std::vector<std::string>{"the text at byte 90 has length 23, its field holds 22"});
  // 4 + 20*69 + 2 = 1386 is row 20's name, whose field holds 30 bytes.
  team[4 + 20 * 69 + 2] = 31;  // namn of row 20
  EXPECT_EQ(StoredTextFaults<LagRec>(team.data()),
            std::vector<std::string>{"the text at byte 1386 has length 31, its field holds 30"});
}

// Codes without a word, whether negative like -12 or positive like 3, give an empty text, and -4
// and -8 share one word.
TEST(ResultStatus, WordsOfTheCodes) {
  EXPECT_EQ(ResultStatusWord(0), "inga");
  EXPECT_EQ(ResultStatusWord(-1), W("felstämplat"));
  EXPECT_EQ(ResultStatusWord(-4), W("inställt"));
  EXPECT_EQ(ResultStatusWord(-5), W("godkänd"));
  EXPECT_EQ(ResultStatusWord(-7), W("ej godkänd"));
  EXPECT_EQ(ResultStatusWord(-8), W("inställt"));
  EXPECT_EQ(ResultStatusWord(-10), W("ej fullföljt"));
  EXPECT_EQ(ResultStatusWord(-11), W("fullföljt"));
  EXPECT_EQ(ResultStatusWord(-12), "");
  EXPECT_EQ(ResultStatusWord(3), "");
}

}  // namespace
}  // namespace medl
