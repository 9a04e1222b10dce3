/*
 * Writes a complete door directory from constants and a few options. WriteDemoStore checks the
 * options before it touches the disk, writes the door configuration, DOOR.SYS and the node
 * directories, then passes one absolute directory to a writer for each group of files. The writers
 * share nothing in memory; they meet in that directory, so their order counts where two of them
 * save the same file, as with the codes setup. A failure surfaces as an exception and leaves in
 * place what was already written.
 */
#include "tools/demo_store.h"

#include <fstream>
#include <stdexcept>
#include <vector>

#include "common/card_setup.h"
#include "common/category_table.h"
#include "common/codes_setup.h"
#include "common/item_files.h"
#include "common/preferences.h"
#include "common/profiles.h"
#include "common/shared_file.h"
#include "common/system_config.h"

namespace paxly {
namespace {

namespace fs = std::filesystem;

void WriteText(const fs::path& path, const std::string& text) {
  // Binary mode keeps the CR LF pairs and the zip bytes as given; truncation lets a store be
  // written again over an old one.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // A stream that failed to open ignores the insertion and stays failed, so this check also
  // reports a missing directory.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Ends every line, the last one too, so a final "" in the list adds an empty line: {"a", ""} gives
// "a", CR LF, CR LF.
std::string CrLf(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// `position` counts from 0 within a category, so position 0 is the item a caller buys as number 1.
// The blank profile is ten spaces, the same width as the padded names the memberships put there.
ItemRecord Item(int position, const std::string& description, double cost) {
  ItemRecord item = ItemRecord::New(position);
  item.Description = description;
  item.ItemCost = cost;
  item.MaxQuantity = 1;
  item.DefaultProfile = "          ";
  return item;
}

// A demo written again over an old one lists each profile once.
void KnowProfile(const fs::path& dir, std::string_view name, std::int16_t daily_minutes) {
  // A profile already in the list keeps the minutes it has; a changed `daily_minutes` does not
  // reach it.
  if (!LookupProfile(dir, name)) AddProfile(dir, name, daily_minutes);
}

void WriteCatalogue(const fs::path& dir) {
  CategoryTable table = CategoryTable::Defaults();
  const char* names[] = {"BBS Subscriptions", "Door Goodies", "Grown-up Corner"};
  for (int n = 0; n < 3; ++n) {
    // Index 0 is category A, 1 is B and 2 is C, the letters WriteItem takes below. Categories past
    // these three stay as Defaults() made them.
    table.CategoryName[static_cast<std::size_t>(n)] = names[n];
    table.CategoryOpen[static_cast<std::size_t>(n)] = true;
  }
  // The age limit belongs to category C as a whole; the poster in it carries no limit of its own,
  // just a line of text saying so.
  table.MinimumAge[2] = 21;
  SaveCategoryTable(dir, table);

  SilentFileProblemReporter reporter;
  SystemWaitClock clock;
  ItemFiles items(dir, reporter, clock);

  ItemRecord silver = Item(0, "Silver membership, 30 days", 10.00);
  silver.Taxable = true;
  silver.ChangeProfile = true;
  silver.DefaultProfile = "SILVER    ";
  silver.UpgradePriority = 5;
  silver.ExpireDays = 30;
  silver.MinutesPerDay = 90;
  // The minutes and days are repeated here in words, so a change to MinutesPerDay or ExpireDays
  // needs the text changed with it.
  silver.DetailLines = {"Ninety minutes a day for thirty days,",
                        "full access to the file areas and",
                        "the message networks.", "", "", "", "", "", "", ""};
  items.WriteItem('A', 0, silver);
  // paxsetup's list of the board's profiles knows the two the memberships give, so the
  // editors and paxcat take the catalogue as it stands.
  KnowProfile(dir, "SILVER", silver.MinutesPerDay);
  ItemRecord gold = Item(1, "Gold membership, one year", 99.00);
  gold.Taxable = true;
  gold.ChangeProfile = true;
  gold.DefaultProfile = "GOLD      ";
  gold.UpgradePriority = 9;
  gold.ExpireDays = 365;
  gold.MinutesPerDay = 240;
  gold.AddAccountCredits = 500;
  gold.DetailLines[0] = "Four hours a day for a whole year,";
  gold.DetailLines[1] = "and 500 credits for the door games.";
  // The list takes the bare name, while the item holds it padded to ten characters. MinutesPerDay
  // must be set before this call, as its value is what the list records.
  KnowProfile(dir, "GOLD", gold.MinutesPerDay);
  items.WriteItem('A', 1, gold);
  ItemRecord credits = Item(2, "100 extra credits", 5.00);
  credits.MaxQuantity = 10;
  credits.AddAccountCredits = 100;
  credits.DetailLines[0] = "Credits for the games; buy up to ten packs.";
  items.WriteItem('A', 2, credits);

  ItemRecord shirt = Item(0, "Demo BBS t-shirt", 15.00);
  shirt.Taxable = true;
  shirt.MaxQuantity = 5;
  shirt.ExtraChargeAmount = 4.50;
  shirt.ExtraChargeLabel = "Shipping";
  shirt.ExtraChargePerUnit = true;
  shirt.VerifyShipping = true;
  shirt.DetailLines[0] = "Black cotton, white logo, sizes S to XXL.";
  items.WriteItem('B', 0, shirt);
  // Unlike the shirt, the mug leaves ExtraChargePerUnit as ItemRecord::New set it, so the
  // catalogue has an extra charge of either sort.
  ItemRecord mug = Item(1, "Coffee mug", 8.00);
  mug.MaxQuantity = 3;
  mug.ExtraChargeAmount = 3.00;
  mug.ExtraChargeLabel = "Handling";
  mug.DetailLines[0] = "Holds a full pot for the long nights.";
  items.WriteItem('B', 1, mug);
  ItemRecord disk = Item(2, "Sysop's utility pack", 2.00);
  // A DOS path relative to the store; WriteScreens creates the file as FILES/DEMO.ZIP, and the two
  // names must stay in step.
  disk.AttachedFile = "FILES\\DEMO.ZIP";
  disk.DetailLines[0] = "A sample file: download it from here.";
  items.WriteItem('B', 2, disk);

  ItemRecord poster = Item(0, "Late-night poster", 12.00);
  poster.DetailLines[0] = "For callers of 21 and over.";
  items.WriteItem('C', 0, poster);
}

// Four card kinds and checks, all through the custom processor, here the demo BBS itself.
// Without a CUSTOM.TXT template no drop file is written for them.
CardSetup DemoCardSetup() {
  CardSetup card;
  // The loop goes over pointers so that the assignment reaches the members of `card`; a list of
  // values would change copies.
  for (PaymentProcessor* p : {&card.VisaProcessor, &card.MastercardProcessor,
                              &card.AmexProcessor, &card.DiscoverProcessor,
                              &card.CheckProcessor}) {
    *p = PaymentProcessor::kCustom;
  }
  // DemoStoreVisit::PayByCard waits for the second string on the caller's screen, so rewording it
  // breaks those visits.
  card.CustomCardProcessor = {"Paxly Demo BBS", "Card orders of the demo store",
                              "Nothing is charged", "Ask the demo sysop"};
  card.CustomCheckProcessor = {"Paxly Demo BBS", "Check orders of the demo store",
                               "Nothing is drawn", "Ask the demo sysop"};
  card.CustomDropFileName = "DEMOPAY.TXT";
  return card;
}

void WriteSettings(const fs::path& dir, const DemoStoreOptions& options) {
  const bool with_driver = !options.protocol_driver.empty();
  SystemConfig system = SystemConfig::Defaults();
  system.SysopName = "Demo Sysop";
  system.BbsName = "Paxly Demo BBS";
  system.WildcatHome = options.wildcat_home;
  system.StateCode = "OH";
  system.SalesTaxRate = 0.06;
  system.ReceiptConference = "N";
  system.LastchgConference = "N";
  system.PageStart = "0800";
  system.PageEnd = "2200";
  system.MinimumSession = "";
  system.BbsType = options.bbs_type;
  SaveSystemConfig(dir, system);

  DoorPreferences preferences = DoorPreferences::Defaults();
  preferences.PermitLogoff = options.permit_logoff;
  preferences.CurrencySign = "$";
  // A bare name, not a path: WriteDemoStore links the driver into the directory as "paxdsz".
  // Without a driver the field is empty and no link is made.
  preferences.ProtocolPath = with_driver ? "PAXDSZ" : "";
  SaveDoorPreferences(dir, preferences);

  SaveCardSetup(dir, DemoCardSetup());
  // Saved even when codes are wanted, so a store rewritten without them stops offering those of an
  // earlier run. WritePrepaidCodes saves its own setup over this one and therefore has to run
  // later.
  SaveCodes(dir, CodesSetup{});
}

// A few codes of each kind, each list giving something else, with their help files. The
// demo board is generic, so a redeemed code is only taken out of its list.
void WritePrepaidCodes(const fs::path& dir) {
  CodesSetup codes;
  struct DemoList {
    CodeList list;
    const char* level;
    std::int16_t days;
    std::int16_t minutes;
    std::int32_t account_credits;
    const char* prefix;
  };
  const DemoList lists[] = {
      {CodeList::kTabs10, "NONE", 30, 90, 0, "T10DEMO"},
      {CodeList::kTabs25, "SILVER", 90, 120, 100, "T25DEMO"},
      {CodeList::kBbs10, "NONE", 30, 90, 0, "B10DEMO"},
      {CodeList::kBbs25, "SILVER", 90, 120, 100, "B25DEMO"},
      {CodeList::kPrivate1, "NONE", 7, 0, 50, "P1DEMO"},
      {CodeList::kPrivate2, "GOLD", 365, 240, 500, "P2DEMO"},
  };
  for (const DemoList& d : lists) {
    // One index serves all the parallel arrays of CodesSetup, so a list's offer, level, days,
    // minutes and credits stay together.
    const std::size_t i = ListIndex(d.list);
    codes.CodeOffered[i] = true;
    codes.CodeLevel[i] = d.level;
    codes.CodeDays[i] = d.days;
    codes.CodeMinutes[i] = d.minutes;
    codes.Credits[i].AccountCredits = d.account_credits;
    const std::string prefix = d.prefix;
    // The prefix "T10DEMO" gives T10DEMO1, T10DEMO2 and T10DEMO3, then an empty line. Writing the
    // store again brings redeemed codes back. The help texts below name these prefixes and the
    // range 1-3.
    WriteText(dir / std::string(InfoOf(d.list).file_name),
              CrLf({prefix + "1", prefix + "2", prefix + "3", ""}));
  }
  SaveCodes(dir, codes);
  WriteText(dir / "TABS.HLP", CrLf({"TABS codes are bought by calling a 900 number.",
                                    "Demo codes: T10DEMO1-3 and T25DEMO1-3."}));
  WriteText(dir / "BBS900.HLP", CrLf({"BBS 900 codes are bought by calling a 900 number.",
                                      "Demo codes: B10DEMO1-3 and B25DEMO1-3."}));
  WriteText(dir / "PRIVATE.HLP", CrLf({"Private codes are handed out by the sysop.",
                                       "Demo codes: P1DEMO1-3 and P2DEMO1-3."}));
}

void WriteScreens(const fs::path& dir) {
  WriteText(dir / "HELLO1.ANS",
            CrLf({"\x1b[1;33mWelcome to the Paxly demo store!\x1b[0m", "",
                  "Browse the categories, tag a few items and review your order.",
                  "Nothing is charged: this store only pretends."}));
  WriteText(dir / "MAIN.HLP",
            CrLf({"Pick a category letter to see its items.",
                  "Y reviews your order, $ pays for it, Q goes back to the BBS."}));
  // DemoStoreVisit::OpenBrief recognises the category help by the start of its first line.
  WriteText(dir / "CATEGORY.HLP",
            CrLf({"Brief shows fifteen items a page; Detailed one item at a time.",
                  "Tag items with B, cancel them with C."}));
  fs::create_directories(dir / "FILES");
  // A zip without entries is just its end record: 4 signature bytes and 18 zeros, 22 bytes. The
  // zeros are appended by count because a string made from a literal would stop at the first NUL.
  std::string zip = "PK\x05\x06";
  zip.append(18, '\0');  // an empty zip archive
  WriteText(dir / "FILES" / "DEMO.ZIP", zip);
}

// Every macro filled in from the order; the files the door makes of them are the sysop's
// alone (owner-only), as they may hold the payer's card and account numbers.
void WriteProcessorExamples(const fs::path& dir) {
  // The three literals join into one line of 18 fields; a comma between the literals would break
  // the record into three lines. The four amounts at the end stand without quotes.
  WriteText(dir / "CUSTOM.TXT",
            CrLf({"\"@DATE@\",\"@TYPE@\",\"@CARDTYPE@\",\"@NAME@\",\"@STREET@\",\"@CITY@\","
                  "\"@STATE@\",\"@ZIP@\",\"@PHONE@\",\"@NUMB@\",\"@EXPIRE@\",\"@ROUTE@\","
                  "\"@CKNUM@\",\"@CSNUM@\",@SUBTTL@,@SHT@,@TAX@,@TOTAL@"}));
  WriteText(dir / "LOG.DAT",
            CrLf({"Order of @DATE@ by @CALLER@",
                  "  Holder  : @NAME@",
                  "  Check of: @FIRST1@ @LAST1@ @BUSNAME@",
                  "  Address : @STREET@, @CITY@ @STATE@ @ZIP@ @COUNTRY@",
                  "  Phone   : @PHONE@",
                  "  Paid by : @CARDTYPE@ @NUMB@ expires @EXPIRE@",
                  "  Items   : @QUAN01@ x @ITEM01@ @EACH01@ = @EASUB01@",
                  "            @QUAN02@ x @ITEM02@ @EACH02@ = @EASUB02@",
                  "            @QUAN03@ x @ITEM03@ @EACH03@ = @EASUB03@",
                  "  Subtotal: @SUBTTL@  Extra: @SHT@  Tax: @TAX@  Total: @TOTAL@", ""}));
}

}  // namespace

// The format goes by line number, so an entry added or dropped shifts everything after it. Port 0
// gives "COM0:", speed "0" and "N" on the fifth line, where a remote caller has "38400" twice. The
// time left is given twice: 60 minutes become "3600" and then "60".
std::string DoorSysText(const std::string& caller_name, int com_port, int minutes) {
  const bool remote = com_port != 0;
  return CrLf({"COM" + std::to_string(com_port) + ":", remote ? "38400" : "0", "8", "1",
               remote ? "38400" : "N", "Y", "Y", "Y", "Y", caller_name, "Columbus, OH",
               "614 555-0100", "614 555-0100", "SECRET", "10", "1", "12/22/26",
               std::to_string(minutes * 60), std::to_string(minutes), "GR", "23", "Y", "",
               "", "12/31/99", "1", "", "0", "0", "0", "9999", "01/01/70", "", "", "Demo Sysop",
               caller_name, "00:00", "Y", "N", "Y", "7", "0", "01/01/70", "00:00", "00:00",
               "32768", "0", "0", "0", "", "0", "0"});
}

void WriteDemoStore(const fs::path& directory, const DemoStoreOptions& options) {
  if (options.nodes < 1 || options.nodes > kMaxDemoNodes) {
    throw std::runtime_error("nodes must be 1 to " + std::to_string(kMaxDemoNodes));
  }
  if (options.bbs_type != '3' && options.bbs_type != '4' && options.bbs_type != 'G') {
    throw std::runtime_error("the BBS type is 3, 4 or G");
  }
  // The test for empty comes first because back() on an empty string is undefined.
  if (options.wildcat_home.empty() || options.wildcat_home.size() > 30 ||
      options.wildcat_home.back() != '\\') {
    throw std::runtime_error("the Wildcat home is at most 30 characters and ends in \\");
  }
  fs::create_directories(directory);
  // door.cfg records this path, so it must not depend on the directory the program was started in.
  const fs::path dir = fs::absolute(directory);
  WriteText(dir / "door.cfg",
            CrLf({"GAP", dir.string() + "/", "Demo Sysop", "Paxly Demo BBS", "0"}));
  WriteText(dir / "DOOR.SYS", DoorSysText(options.caller_name, options.com_port,
                                          options.minutes));
  // The ids may repeat: node_id "1" with one node gives "1" twice, which just writes the same file
  // again. With node_id "7" and two nodes the ids are 7, 1 and 2.
  std::vector<std::string> node_ids = {options.node_id};
  for (int n = 1; n <= options.nodes; ++n) node_ids.push_back(std::to_string(n));
  for (const std::string& id : node_ids) {
    // The comparison is exact, capitals included; a home such as "c:\wc\" passes the checks above
    // but gets no node directories.
    if (options.wildcat_home == "C:\\WC\\") {
      const fs::path node = dir / "WC" / "WCWORK" / ("NODE" + id);
      fs::create_directories(node);
      WriteText(node / "door.sys", DoorSysText(options.caller_name, options.com_port,
                                               options.minutes));
    } else if (options.wildcat_home == "W:\\") {
      fs::create_directories(dir / "NODES" / "wcwork" / ("node" + id));
    }
  }
  WriteSettings(dir, options);
  WriteCatalogue(dir);
  WriteScreens(dir);
  // Leaving out an option does not delete its files: lists, help texts or templates from an
  // earlier run stay in the directory.
  if (options.prepaid_codes) WritePrepaidCodes(dir);
  if (options.processor_examples) WriteProcessorExamples(dir);
  if (!options.protocol_driver.empty()) {
    std::error_code ignored;
    // create_symlink fails when the name exists, so an old link goes first; remove takes away the
    // link, not the driver it points to. An error here is ignored because a name still in the way
    // makes the next call throw.
    fs::remove(dir / "paxdsz", ignored);
    // A relative target would be resolved from the link's own directory, hence the absolute path.
    fs::create_symlink(fs::absolute(options.protocol_driver), dir / "paxdsz");
  }
}

}  // namespace paxly
