#include "door/record/processor_files.h"

#include <optional>
#include <vector>

#include "common/atomic_file.h"
#include "common/dos_path.h"
#include "common/number_text.h"
#include "door/link/door_exit.h"
#include "door/record/order_text.h"
#include "door/screen/date_time.h"
#include "door/screen/door_services.h"
#include "door/screen/text_utils.h"
#include "door/store/ats_sequence.h"
#include "door/store/store.h"

namespace paxly {
namespace {

// A character's place, counted from 1, is its value: 1 gives "0", 11 gives "A" and 36 gives "Z".
constexpr std::string_view kAtsDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The character at `position` (counted from 1) of the digit alphabet; none outside it.
std::string AtsDigit(std::int64_t position) {
  if (position < 1 || position > static_cast<std::int64_t>(kAtsDigits.size())) return "";
  return std::string(1, kAtsDigits[static_cast<std::size_t>(position - 1)]);
}

std::string Quoted(std::string value) {
  // Readers that take a backslash as an escape would join a field ending in one with the
  // next; nothing of an order needs one.
  for (char& c : value) {
    if (c == '"') c = '\'';
    if (c == '\\') c = '/';
  }
  return "\"" + value + "\"";
}

// Drops any character found in `removed`, which is a set and not a word: "(614) 555-9876" without
// "()- " is "6145559876".
std::string Without(std::string text, std::string_view removed) {
  std::erase_if(text, [removed](char c) { return removed.find(c) != std::string_view::npos; });
  return text;
}

std::string FirstLineDescription(const Store& store) { return store.basket.Line(1).Description; }

// Lines of a text file: every line end, and a last line without one.
std::int64_t CountLines(std::string_view text) {
  std::int64_t count = 0;
  for (char c : text) {
    if (c == '\n') ++count;
  }
  if (!text.empty() && text.back() != '\n') ++count;
  return count;
}

// A view without a copy, so the text must live until the write is done. A temporary string in the
// same call does.
ConstByteSpan TextBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The day's file locked for this node, waiting for another as for every shared file; nothing
// when it is not there (and `creation` does not make it). A file still busy after the last
// attempt ends the visit, as ATS.SEQ does.
std::optional<SharedFile> OpenAtsFile(Store& store, const std::string& name, Creation creation,
                                      WaitClock& clock) {
  const OpenOptions options{Access::kReadWrite, Sharing::kDenyWrite, creation,
                            NewFileMode::kOwnerOnly};
  RetryResult opened = OpenWithRetry(FindInDirectory(store.io.DoorDirectory(), name), options,
                                     LockRetryPolicy{}, store.services, clock);
  if (opened.outcome == RetryOutcome::kGaveUp) throw DoorExit{0};
  if (opened.outcome == RetryOutcome::kNotFound) return std::nullopt;
  return std::move(opened.last.file);
}

}  // namespace

std::string SysopChgLine(const Store& store, const PaymentInfo& p) {
  const bool check = IsCheckOrder(p);
  // The order of this list is the file format, so a field that does not apply is an empty string
  // and never left out. The total keeps its width of 5 before the point goes: 52.40 becomes "5240"
  // and 9.95 becomes " 995". Card number, expiry and cardholder are emptied for a check, while the
  // check fields are written as they stand.
  const std::vector<std::string> fields = {
      TrimRight(store.records.card.DragonBbsCode),
      check ? "C" : "P",
      StripChar(FormatFixed(p.OrderTotal, 2, 5), '.'),
      check ? "" : Without(p.CardNumber, "- "),
      p.PayerPhone,
      check ? "" : p.CardExpiry,
      check ? "" : TrimRight(p.CardholderName),
      TrimRight(p.PayerStreet),
      TrimRight(p.PayerCity),
      TrimRight(p.PayerState),
      TrimRight(p.PayerZip),
      TrimRight(p.PayerCountry),
      store.calendar.FormatToday("mm/dd/yy"),
      p.CompanyName,
      p.CheckFirstName,
      p.CheckLastName,
      p.JointFirstName,
      p.JointLastName,
      p.RoutingNumber,
      p.CheckNumber,
      p.AccountNumber,
      p.Ssn,
      p.DriversLicense,
      check ? (p.BusinessCheck ? "B" : "P") : "",
      FirstLineDescription(store) + " Trans # " + p.TransactionNumber,
  };
  std::string line;
  for (const std::string& field : fields) {
    // The line is empty just before the first field, since even an empty field adds its two
    // quotes.
    if (!line.empty()) line += ',';
    line += Quoted(field);
  }
  return line + "\r\n";
}

std::string AtsFileName(int month, int day, std::int32_t sequence, const std::string& ats_code) {
  // Month and day move up by one so that January is "1" and not "0"; the sequence is not moved, so
  // the day's first file has "0". For 22 December and sequence 1 the places are 13, 23 and 1,
  // which gives "CM0".
  return AtsDigit(month + 1) + AtsDigit(day + 1) + AtsDigit(sequence == 0 ? 1 : sequence) +
         ats_code + ".ATS";
}

std::string AtsRecordLine(const Store& store, const PaymentInfo& p, std::int64_t record_number) {
  const CardSetup& card = store.records.card;
  const bool check = IsCheckOrder(p);
  // Only "E", "B" and "C" are types ATS knows; a card order on a paper trail goes as the
  // personal kind, whose check fields are then empty.
  const char* type = card.AtsPaperless == 1 ? "E" : (check && p.BusinessCheck ? "B" : "C");
  const std::string today = store.calendar.FormatToday("yy/mm/dd");
  std::string line;
  // Both helpers end with a comma, which is why the last field is added by hand below.
  auto q = [&line](const std::string& value) { line += Quoted(value) + ","; };
  auto b = [&line](const std::string& value) { line += value + ","; };
  q(card.AtsCode);
  q("");
  b("");
  b(FormatWhole(record_number));
  b(today);
  q(type);
  q(p.CompanyName);
  q(p.CheckFirstName);
  q(p.CheckLastName);
  q(p.JointFirstName);
  q(p.JointLastName);
  q(TrimRight(p.PayerStreet));
  q(TrimRight(p.PayerCity));
  q(TrimRight(p.PayerState));
  // Cutting comes before trimming, so "43215-1234" gives "43215" and a shorter zip padded with
  // blanks loses them. Starting at 0, substr accepts an empty zip too.
  q(TrimRight(p.PayerZip.substr(0, 5)));
  q(Without(p.PayerPhone, "()- "));
  q(p.CheckFirstName + " " + p.CheckLastName);
  b("");
  q(p.CheckNumber);
  // Unquoted and at least five wide, so a total of 9.95 stands with a leading blank.
  b(FormatFixed(p.OrderTotal, 2, 5));
  q(p.RoutingNumber);
  q(p.AccountNumber);
  q(FirstLineDescription(store));
  q(p.DriversLicense);
  q(p.Ssn);
  b("F");
  b("F");
  b("");
  q(card.AtsInitials);
  q("");
  line += Quoted("");
  return line + "\r\n";
}

std::string WriteAtsRecord(Store& store, const PaymentInfo& payment,
                           const std::function<void()>& before_creating) {
  const std::uint16_t today = store.calendar.TodayNumber();
  const CalendarDate date = SplitDayNumber(today);
  const std::string& code = store.records.card.AtsCode;
  DoorWaitClock clock(store.io.TimeSource());

  SharedFile sequence_file =
      OpenAtsSequence(store.io.DoorDirectory(), today, store.services, clock);
  const AtsSequence read = ReadAtsSequence(sequence_file).value_or(AtsSequence{0, 0});
  std::int32_t sequence = read.day == today ? read.sequence : 1;
  std::string name = AtsFileName(date.month, date.day, sequence, code);
  std::optional<SharedFile> file = OpenAtsFile(store, name, Creation::kOpenExisting, clock);
  if (!file) {
    sequence = read.day == today ? sequence + 1 : 1;
    name = AtsFileName(date.month, date.day, sequence, code);
    if (before_creating) before_creating();
    // Created while ATS.SEQ is still held and before it names the new number, so the next
    // node finds this file.
    file = OpenAtsFile(store, name, Creation::kCreateIfMissing, clock);
    if (!file) store.services.FatalFileError(name);
    // Replaced in one step: a crash or a full disk must never leave ATS.SEQ empty, which
    // would restart the day's numbering on the name of a file already sent.
    AtomicFile rewrite = AtomicFile::Begin(sequence_file.path(), NewFileMode::kOwnerOnly);
    rewrite.Write(AtsSequenceText({today, sequence}));
    rewrite.Commit();
  }
  sequence_file.Close();
  const std::int64_t record_number = CountLines(file->ReadRest(0)) + 1;
  file->WriteAt(file->Size(), TextBytes(AtsRecordLine(store, payment, record_number)));
  file->Close();
  return name;
}

}  // namespace paxly
