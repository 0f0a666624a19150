/*
 * Turns a numeric message or error number into its Swedish text as Windows-1252 bytes, capped at
 * 100 bytes. The texts live in kTable, which is sorted by number and checked at compile time so
 * that Find can binary-search it. TextOf either converts an entry from UTF-8 or copies bytes
 * already stored in the DOS code page. ErrorText sends numbers 9500..10499 to the engine branch
 * with a "Btree: " prefix, looks up other numbers only inside the ranges InTableRange allows, and
 * otherwise reports the number as unknown. SystemErrorWords gives a short phrase for a few Windows
 * error codes.
 */
#include "base/eerror32.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "base/codepage.h"
#include "base/fileops.h"

namespace medl {
namespace {

// The cap is applied after any prefix is added, so it bounds the whole returned string. The result
// is single-byte Windows-1252, so cutting at a byte count never splits a character.
constexpr std::size_t kErrorTextMax = 100;

// Tells TextOf whether the entry text is UTF-8 to convert with W or bytes to copy unchanged; with
// the bool base, kUtf8 is false and kDos is true.
enum Coding : bool { kUtf8, kDos };  // kDos: bytes already in the DOS code page

// One table row: the number, its text, and how that text is encoded.
struct Entry {
  std::int32_t n;
  // Points at a string literal, so the rows own no memory and the table can stay constexpr.
  const char* text;
  Coding coding;
};

// Sorted by number. 9500 is built from its number.
constexpr Entry kTable[] = {
    {-15, "Ogiltigt enhetsnummer", kUtf8},
    {-14, "Ogiltigt teckensnittsnummer", kUtf8},
    {-13, "Ogiltig teckensnittsfil", kUtf8},
    {-12, "In/ut-fel i grafiken", kUtf8},
    {-11, "Grafikfel", kUtf8},
    {-10, "Ogiltigt grafikläge för vald drivrutin", kUtf8},
    {-9, "Otillräckligt minne för teckensnittet", kUtf8},
    {-8, "Teckensnittsfilen ej funnen", kUtf8},
    {-7, "Minnet slut vid flödesfyllning", kUtf8},
    {-6, "Minnet slut vid skanningsfyllning", kUtf8},
    {-5, "Otillräckligt minne för grafikdrivrutinen", kUtf8},
    {-4, "Ogiltig grafikdrivrutin", kUtf8},
    {-3, "Grafikdrivrutinen ej funnen", kUtf8},
    {-2, "Grafikkortet ej funnet", kUtf8},
    {-1, "Grafiken ej initierad", kUtf8},
    {0, "Inget fel!", kUtf8},
    {1, "Ogiltig DOS-funktionskod", kUtf8},
    {2, "Hittar ej filen", kUtf8},
    {3, "Filvägen ej funnen", kUtf8},
    {4, "För många öppna filer", kUtf8},
    {5, "Filåtkomst förvägras", kUtf8},
    {6, "Ogiltigt filnummer", kUtf8},
    {8, "Otillräckligt minne", kUtf8},
    {12, "Ogiltig filåtkomstkod", kUtf8},
    {15, "Ogiltig skivenhet", kUtf8},
    {16, "Kan ej avlägsna aktuell katalog", kUtf8},
    {17, "Kan ej göra namnbyte mellan skivenheter", kUtf8},
    {99, "Okänt DOS-fel", kUtf8},
    {100, "Läsfel på skivan", kUtf8},
    {101, "Skrivfel p\x86 skivan", kDos},
    {102, "Filen har ej kopplats med Assign", kUtf8},
    {103, "Filen ej öppen", kUtf8},
    {104, "Filen ej öppen för läsning", kUtf8},
    {105, "Filen ej öppen för skrivning", kUtf8},
    {106, "Ogiltigt numeriskt format", kUtf8},
    {150, "Skivan är skrivskyddad", kUtf8},
    {151, "Okänd enhet", kUtf8},
    {152, "Enheten ej klar", kUtf8},
    {153, "Okänt kommando", kUtf8},
    {154, "CRC-fel i data", kUtf8},
    {155, "Felaktig längd på enhetsbegäran", kUtf8},
    {156, "Sökfel på skivan", kUtf8},
    {157, "Okänd mediatyp", kUtf8},
    {158, "Sektorn ej funnen", kUtf8},
    {159, "Skrivaren saknar papper", kUtf8},
    {160, "Skrivfel på enheten", kUtf8},
    {161, "Läsfel på enheten", kUtf8},
    {162, "Maskinvarufel", kUtf8},
    {200, "Division med noll", kUtf8},
    {201, "Värdet utanför tillåtet intervall", kUtf8},
    {202, "Stacken full", kUtf8},
    {203, "Heapen full", kUtf8},
    {204, "Ogiltig pekaroperation", kUtf8},
    {205, "Flyttalsspill", kUtf8},
    {206, "Flyttalsunderspill", kUtf8},
    {207, "Ogiltig flyttalsoperation", kUtf8},
    {208, "Overlayhanteraren ej installerad", kUtf8},
    {209, "Läsfel i overlayfilen", kUtf8},
    {210, "Objektet ej initierat", kUtf8},
    {211, "Anrop av abstrakt metod", kUtf8},
    {212, "Fel vid registrering av ström", kUtf8},
    {213, "Samlingsindex utanför intervallet", kUtf8},
    {214, "Samlingen full", kUtf8},
    {215, "Aritmetiskt spill", kUtf8},
    {216, "Allmänt skyddsfel", kUtf8},
    {251, "SB: Overlayfilen ej funnen", kUtf8},
    {252, "SB: Minnet räcker ej för overlaybufferten", kUtf8},
    {253, "SB: Läsfel i overlayfilen", kUtf8},
    {280, "SB: Overlayhanteraren ej startad", kUtf8},
    {281, "SB: Felaktig overlayfil", kUtf8},
    {282, "SB: Overlayfilen för gammal", kUtf8},
    {283, "SB: EMS-drivrutin saknas", kUtf8},
    {284, "SB: EMS-minnet räcker ej", kUtf8},
    {285, "SB: Läsfel i EMS-minnet", kUtf8},
    {286, "SB: Overlaybufferten för liten", kUtf8},
    {287, "SB: Okänt overlayfel", kUtf8},
    {301, "Tryck på valfri tangent..", kUtf8},
    {302, "Vänta....", kUtf8},
    {303, "Felaktigt datum!", kUtf8},
    {304, "Felaktig tid!", kUtf8},
    {305, "Felaktigt nummer!", kUtf8},
    {306, "Värdet för stort!", kUtf8},
    {307, "Värdet för litet!", kUtf8},
    {308, "Fältet får ej vara tomt!", kUtf8},
    {309, "Posten finns redan!", kUtf8},
    {310, "Posten ej funnen!", kUtf8},
    {311, "Posten raderad..", kUtf8},
    {312, "Posten sparad..", kUtf8},
    {313, "Radera posten? (J/N)", kUtf8},
    {314, "Spara ändringarna? (J/N)", kUtf8},
    {315, "Avsluta programmet? (J/N)", kUtf8},
    {316, "Skrivaren ej klar!", kUtf8},
    {317, "Skrivaren saknar papper!", kUtf8},
    {318, "Utskrift pågår....", kUtf8},
    {319, "Utskriften avbruten!", kUtf8},
    {320, "Filen finns redan, skriva över? (J/N)", kUtf8},
    {321, "Filen ej funnen!", kUtf8},
    {322, "Disketten full!", kUtf8},
    {323, "Sätt in disketten i enhet A:", kUtf8},
    {324, "Datafiler saknas/ ej i aktuellt bibliotek", kUtf8},
    {325, "Filerna öppna....", kUtf8},
    {326, "Filerna stängda..", kUtf8},
    {327, "Printern ej ansluten!", kUtf8},
    {328, "Printerutskrift pågår....", kUtf8},
    {329, "Printerutskriften klar..!", kUtf8},
    {330, "Databas ej vald/ datafiler saknas!", kUtf8},
    {331, "Sorterar....", kUtf8},
    {332, "Sorteringen klar..!", kUtf8},
    {333, "Indexerar....", kUtf8},
    {334, "Indexeringen klar..!", kUtf8},
    {335, "Läser data....", kUtf8},
    {336, "Skriver data....", kUtf8},
    {337, "Kopierar....", kUtf8},
    {338, "Kopieringen klar..!", kUtf8},
    {339, "Minnet räcker ej!", kUtf8},
    {340, "Registret fullt!", kUtf8},
    {341, "Registret tomt!", kUtf8},
    {342, "Första posten!", kUtf8},
    {343, "Sista posten!", kUtf8},
    {344, "Ange sökbegrepp:", kUtf8},
    {345, "Sökningen misslyckad!", kUtf8},
    {346, "Välj med piltangenterna, bekräfta med Enter", kUtf8},
    {347, "Esc = avbryt", kUtf8},
    {348, "F1 = hjälp", kUtf8},
    {349, "F10 = spara", kUtf8},
    {350, "Felaktigt val!", kUtf8},
    {351, "Felaktig klass!", kUtf8},
    {352, "Felaktigt personnummer!", kUtf8},
    {353, "Felaktigt postnummer!", kUtf8},
    {354, "Felaktig avgift!", kUtf8},
    {355, "Felaktigt gironummer!", kUtf8},
    {356, "Kontrollsiffran stämmer ej!", kUtf8},
    {357, "Tävlingen finns redan!", kUtf8},
    {358, "Medlemmen finns redan!", kUtf8},
    {359, "Laget finns redan!", kUtf8},
    {360, "Max antal medlemmar uppnått!", kUtf8},
    {361, "Max antal anmälningar uppnått!", kUtf8},
    {362, "Max antal lag uppnått!", kUtf8},
    {363, "Ingen tävling vald!", kUtf8},
    {364, "Ingen medlem vald!", kUtf8},
    {365, "Ingen klubb vald!", kUtf8},
    {366, "Säsongen ej vald!", kUtf8},
    {367, "Datafilerna skadade, kör indexering!", kUtf8},
    {368, "Reparation pågår....", kUtf8},
    {369, "Reparationen klar..!", kUtf8},
    {370, "Säkerhetskopiera datafilerna nu? (J/N)", kUtf8},
    {371, "Läser från diskett....", kUtf8},
    {372, "Skriver till diskett....", kUtf8},
    {373, "Felaktig filversion!", kUtf8},
    {374, "Filen är låst av annan användare!", kUtf8},
    {375, "Nätverket ej tillgängligt!", kUtf8},
    {376, "Försöka igen? (J/N)", kUtf8},
    {377, "Programmet avslutas....", kUtf8},
    {378, "Välkommen!", kUtf8},
    {379, "Hej då!", kUtf8},
    {401, "Allvarligt fel, programmet avbryts!", kUtf8},
    {402, "Internt fel i programmet!", kUtf8},
    {403, "Konfigurationsfilen saknas!", kUtf8},
    {404, "Konfigurationsfilen skadad!", kUtf8},
    {501, "Skapa nya datafiler? OK?", kUtf8},
    {502, "Nya datafiler skapade..", kUtf8},
    {503, "Kan ej skapa datafiler!", kUtf8},
    {504, "Befintliga datafiler kommer att förstöras. OK?", kUtf8},
    {505, "Datafilerna finns redan!", kUtf8},
    {506, "Öppnar datafiler....", kUtf8},
    {507, "Stänger datafiler....", kUtf8},
    {508, "Kan ej öppna datafil!", kUtf8},
    {509, "Kan ej stänga datafil!", kUtf8},
    {510, "Välj bibliotek för datafilerna:", kUtf8},
    {511, "Biblioteket finns ej, skapa det? OK?", kUtf8},
    {512, "Databas", kUtf8},
    {513, " kopierad till ", kUtf8},
    {514, " ..ej.. ", kUtf8},
    {515, " ..lyckad kopiering!!", kUtf8},
    {516, "Fel vid kopiering!!", kUtf8},
    {517, " .Vid kopiering ", kUtf8},
    {518, "Kan ej \"Rename\" fil ", kUtf8},
    {519, " misslyckad \"indexBuild\" ", kUtf8},
    {520, " indexerar fil: ", kUtf8},
    {521, " ...klart!!", kUtf8},
    {522, "Välj först en databas, index byggs ej om!", kUtf8},
    {523, "Kan ej radera fil ", kUtf8},
    {524, " raderad..", kUtf8},
    {525, "Max antal medlemmar uppnått, kan ej addera fler!", kUtf8},
    {526, "Max antal tävlingar uppnått, kan ej addera fler!", kUtf8},
    {527, "Max antal lag uppnått, kan ej addera fler!", kUtf8},
    {528, "Max antal anmälningar uppnått, kan ej addera fler!", kUtf8},
    {529, "Max antal klubbar uppnått, kan ej addera fler!", kUtf8},
    {530, "Posten används och kan ej raderas!", kUtf8},
    {531, "Alla poster raderas. OK?", kUtf8},
    {532, "Alla poster raderade..", kUtf8},
    {533, "Import pågår....", kUtf8},
    {534, "Import klar..!", kUtf8},
    {535, "Export pågår....", kUtf8},
    {536, "Export klar..!", kUtf8},
    {537, "Felaktig importfil!", kUtf8},
    {538, "Kan ej skapa exportfil!", kUtf8},
    {539, "Kopiering till diskett pågår....", kUtf8},
    {540, "Återläsning från diskett pågår....", kUtf8},
    {541, "Återläsningen klar..!", kUtf8},
    {542, "Fel vid återläsning!!", kUtf8},
    {543, "Befintlig säkerhetskopia skrivs över. OK?", kUtf8},
    {544, "Säsongen finns redan!", kUtf8},
    {545, "Ny säsong skapad..", kUtf8},
    {546, "Kan ej skapa ny säsong!", kUtf8},
    {990, "Demoversion, max antal poster uppnått!", kUtf8},
    {991, "Programmet ej registrerat", kUtf8},
    {992, "Felaktig registreringskod!", kUtf8},
    {993, "Registreringen klar, tack!", kUtf8},
    {994, "Licensen har gått ut!", kUtf8},
    {995, "Kontakta leverantören", kUtf8},
    {9900, "Filvägen finns inte!", kUtf8},
    {9901, "För många filer öppna!", kUtf8},
    {9902, "Biblioteket fullt", kUtf8},
    {9903, "Filen ej funnen", kUtf8},
    {9904, "Ogiltig filbeskrivning", kUtf8},
    {9905, "Försök att läsa mer än 65535 bytes", kUtf8},
    {9906, "Försök att skriva mer än 65535 bytes", kUtf8},
    {10000, "GetPageStack: Storleken av @ är mindre än MaxHeight", kUtf8},
    {10001, "AddRec: IOerror, reparationen lyckad", kUtf8},
    {10002, "DeleteRec: IOerror, reparatonen lyckad", kUtf8},
    {10003, "AddKey: IOerror, lyckad reparation", kUtf8},
    {10004, "DeleteKey: IOerror, lyckad reparation", kUtf8},
    {10010, "OpenFileBlock: Indexfilen redan öppen", kUtf8},
    {10020, "MakeFileBlock: 21<DataStorleken>2147MB", kUtf8},
    {10030, "OpenFileBlock: Minnet slut", kUtf8},
    {10040, "MakeFileBlock: Minnet slut", kUtf8},
    {10050, "MakeFileBlock: 0<@>MaxNrOfKeys", kUtf8},
    {10055, "MakeFileBlock: @>MaxNrOfKeys", kUtf8},
    {10060, "OpenFileBlock: Fler än 750 index/fel dosfil", kUtf8},
    {10070, "Läsning av fel antal bytes", kUtf8},
    {10075, "Skrivning av fel antal bytes", kUtf8},
    {10080, "CloseFileBlock: Filen ej öppen", kUtf8},
    {10090, "MakeFileBlock: Minnet slut", kUtf8},
    {10100, "OpenFileBlock: Minnet slut", kUtf8},
    {10120, "OpenFileBlock: Fel KeyLen/PageSize", kUtf8},
    {10140, "Generellt fel", kUtf8},
    {10150, "Ogiltigt \"opening mode\"", kUtf8},
    {10160, "CloseFileBlock: Ej korrekt stängd", kUtf8},
    {10168, "UsedKeys: Ogiltig parameter", kUtf8},
    {10169, "SearchKeyAndRef: Ogiltig parameter", kUtf8},
    {10170, "FindKeyAndRef: Ogiltig parameter", kUtf8},
    {10171, "ClearKey: Ogiltig parameter", kUtf8},
    {10172, "NextKey: Ogiltig parameter", kUtf8},
    {10173, "PrevKey: Ogiltig parameter", kUtf8},
    {10174, "FindKey: Ogiltig parameter", kUtf8},
    {10175, "SearchKey: Ogiltig parameter", kUtf8},
    {10176, "KeyExists: Ogiltig parameter", kUtf8},
    {10177, "NextDiffKey: Ogiltig parameter", kUtf8},
    {10178, "AddKey: Ogiltig parameter", kUtf8},
    {10179, "DeleteKey: Ogiltig parameter", kUtf8},
    {10180, "Reparationsförsöket misslyckades", kUtf8},
    {10190, "IsamExtendHandles: Endast DOS-3.3 och senare", kUtf8},
    {10191, "IsamExtendHandles: Minnet slut", kUtf8},
    {10192, "IsamExtendHandles: DOSerror", kUtf8},
    {10193, "PutRec: F\x94rs\x94k att skriva record noll", kDos},
    {10194, "UndeleteRec: Posten ej tidigare raderad", kUtf8},
    {10200, "FindKey: Ej funnen", kUtf8},
    {10205, "GetNetRecReadOnly: Posten låst", kUtf8},
    {10210, "SearchKey: Ej funnen", kUtf8},
    {10220, "DeleteKey: Ej funnen", kUtf8},
    {10230, "AddKey: Existerar redan som unik", kUtf8},
    {10240, "NextDiffKey: Ej funnen", kUtf8},
    {10245, "PrevDiffKey: Ej funnen", kUtf8},
    {10250, "NextKey: Finns ej", kUtf8},
    {10255, "NextKey: Sekvensiellt anrop ej tillåten", kUtf8},
    {10260, "PrevKey: Finns ej", kUtf8},
    {10265, "PrevKey: Sekevensiellt anrop ej tillåten", kUtf8},
    {10270, "FindKeyAndRef: Ej funnen", kUtf8},
    {10310, "InitIsam:", kUtf8},
    {10315, "ExitIsam:", kUtf8},
    {10322, "CloseFileBlock: Misslyckat försök att avlägsna läslåset", kUtf8},
    {10330, "LockFileBlock: Misslyckat försök att låsa filblock", kUtf8},
    {10400, "Rebuild: Kan ej finna filen", kUtf8},
    {10401, "Rebuild: Minnesbrist för interna buffertar", kUtf8},
    {10402, "Rebuild: Dataposten större än 65535", kUtf8},
    {10410, "Reorg: Kan ej finna filen", kUtf8},
    {10411, "Reorg: Minnesbrist för interna buffertar", kUtf8},
    {10412, "Reorg: Dataposten större än 65535", kUtf8},
};

// Find depends on ascending order by n, and an entry inserted out of order stops the build instead
// of making lookups silently miss. is_sorted with < still allows two rows with equal numbers;
// lower_bound would then return the first of them.
static_assert(std::is_sorted(std::begin(kTable), std::end(kTable),
                             [](const Entry& a, const Entry& b) { return a.n < b.n; }));

// Returns the row whose number equals n, or nullptr. lower_bound yields the first row not below n,
// so for the gap 7 it lands on 8 and the equality test rejects it.
const Entry* Find(std::int32_t n) {
  auto it = std::lower_bound(std::begin(kTable), std::end(kTable), n,
                             [](const Entry& e, std::int32_t v) { return e.n < v; });
  // The end test comes first so that a number above the last row, such as 20000, is never
  // dereferenced.
  return it != std::end(kTable) && it->n == n ? it : nullptr;
}

// kDos rows already hold the target bytes and are copied as they are. kUtf8 rows go through the
// exact conversion, where a character without a Windows-1252 byte would become '?'.
std::string TextOf(const Entry& e) { return e.coding == kDos ? std::string(e.text) : W(e.text); }

// n in decimal, right-aligned with blanks (the sign stays by the digits).
std::string RightAligned(std::int32_t n, int width) {
  // RightAligned(-5, 6) gives "    -5" because the blanks go before the whole to_string result. A
  // number longer than width, such as 1234567 for width 6, comes back unpadded and untruncated.
  std::string s = std::to_string(n);
  // Padding is added only when the digits are shorter than width, so the unsigned count width -
  // size stays positive.
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
  return s;
}

// Numbers in this range take the engine branch even when they have table rows, so 9900..9906 and
// 10000 upward come out with the "Btree: " prefix.
bool InEngineRange(std::int32_t n) { return n >= 9500 && n <= 10499; }

// Limits the plain lookup to negatives from -15 to -1 and to non-negative numbers whose hundreds
// class is 0..5 or 9, that is 0..599 and 900..999.
bool InTableRange(std::int32_t n) {
  // A number below -15, such as -16, is rejected without a search.
  if (n < 0) return n >= -15;
  // Integer division: 546 gives class 5 and is accepted, and 700 gives class 7 and is rejected
  // without a search. 9906 gives class 99, but it never gets here because it falls in the engine
  // range.
  const std::int32_t cls = n / 100;
  return cls <= 5 || cls == 9;
}

}  // namespace

std::string ErrorText(std::int32_t n) {
  // Built on the first call and reused afterwards, so the W conversion of its non-ASCII letter
  // runs only once.
  static const std::string kUnknown = W("Okänt nummer i msgtextanrop= ");
  // The six-wide number used by both fallback texts; for example 700 becomes "   700".
  const std::string number = RightAligned(n, 6);
  std::string text;
  if (InEngineRange(n)) {
    // n is exactly 9500 here, so n - 9500 is 0 and the text is "Btree: IOresult=  0", with the
    // zero right-aligned in three places.
    if (n == 9500)
      text = "Btree: IOresult=" + RightAligned(n - 9500, 3);
    else if (const Entry* e = Find(n))
      text = "Btree: " + TextOf(*e);
    else
      text = "Btree: errornr=" + number;
  } else if (const Entry* e = InTableRange(n) ? Find(n) : nullptr) {
    // Reached only for numbers that InTableRange accepts and that also have a row, such as 312.
    text = TextOf(*e);
  } else {
    // Covers numbers outside every range as well as gaps inside them; for example 7 yields the
    // unknown prefix followed by "     7".
    text = kUnknown + number;
  }
  // resize only shortens here and keeps the first 100 bytes, whichever branch built the text.
  if (text.size() > kErrorTextMax) text.resize(kErrorTextMax);
  return text;
}

// Maps a Windows error code to a short Swedish phrase in Windows-1252. Codes with no phrase give
// an empty string.
std::string SystemErrorWords(int win_error) {
  switch (win_error) {
    case winerr::kDiskFull: return W("disken är full");
    // This phrase is plain ASCII, so it needs no conversion.
    case winerr::kWriteProtect: return "skrivskyddad";
    case winerr::kAccessDenied: return W("åtkomst nekad");
    // Sharing and lock violations fall through to the same phrase.
    case winerr::kSharingViolation:
    case winerr::kLockViolation: return W("filen används av ett annat program");
    case winerr::kIoDevice: return W("läs-/skrivfel");
    default: return {};
  }
}

}  // namespace medl
