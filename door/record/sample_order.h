#pragma once
// A door for programs that record orders outside a visit (the many-node driver and the
// benchmark): a headless console and no caller line, the real clock for every wait except
// the recording box's pauses, which are skipped, and a door directory of the program's
// choosing with the Wildcat home C:\WC\ in its WC folder. The configuration is built in
// memory; nothing is read from SYSTEM.CFG or CARD.DAT.

#include <chrono>
#include <filesystem>
#include <string>

#include "common/atomic_file.h"
#include "door/link/caller_io.h"
#include "door/payment/payment_info.h"
#include "door/screen/calendar.h"
#include "door/screen/door_services.h"
#include "door/screen/screen.h"
#include "door/screen/wildcat_node.h"
#include "door/store/store.h"
#include "platform/clock.h"
#include "platform/fake_console.h"
#include "platform/local_screen.h"

namespace paxly::sample {

// The real clock, except that the pauses shown to the caller pass at once: the door sleeps
// through them in slices of 100 ms, so that a signal is not left waiting. Lock waits sleep
// for 10 or 50 ms and stay real.
class PauseFreeClock : public SystemClock {
 public:
  void Sleep(std::chrono::milliseconds duration) override {
    if (duration < kShortestPauseSlice) SystemClock::Sleep(duration);
  }

 private:
  static constexpr std::chrono::milliseconds kShortestPauseSlice{100};
};

class SampleDoor {
 public:
  SampleDoor(const std::filesystem::path& directory, const std::string& node_id,
             const std::string& caller_name)
      : io_(Caller(caller_name), local_, console_, clock_, nullptr,
            Environment{{"PAXLY_DRIVE_C", directory.string()}}, nullptr, directory),
        calendar_(clock_),
        screen_(io_, calendar_),
        services_(screen_, calendar_, node_id),
        parts_(io_, screen_, services_, calendar_) {
    std::filesystem::create_directories(directory / "WC");
    parts_.state.NodeId = node_id;
    parts_.state.Generic = true;
    parts_.state.WorkingTaxRate = 0.06;
    SystemConfig& system = parts_.records.system;
    system = SystemConfig::Defaults();
    system.SysopName = "Sample Sysop";
    system.BbsName = "Sample BBS";
    system.WildcatHome = "C:\\WC\\";
    system.StateCode = "OH";
    system.SalesTaxRate = 0.06;
    system.BbsType = 'G';
    system.ExtraQuestion[1] = "Shirt size";
    parts_.records.preferences.CurrencySign = "$";
    parts_.records.preferences.LastchgName = "SAMPLE SYSOP";
    parts_.records.card.DragonBbsCode = "SB01";
    parts_.records.card.AtsCode = "SB123";
    parts_.records.card.AtsInitials = "SS";
    parts_.records.card.AtsMerchant = {"Sample BBS", "Box 1", "Columbus, OH 43215", "Voice 0"};
  }

  Store& store() { return parts_.store; }
  // The sysop's keyboard, which a local visit reads its keys from.
  FakeConsole& console() { return console_; }

  // Makes the visit a remote one on Wildcat 4.xx, with the node's SYSINFO.DAT and
  // USERREC.BIN in place and read, as at the start of a visit.
  void UseWildcat4Node() {
    parts_.state.Generic = false;
    parts_.state.Wildcat4 = true;
    parts_.records.system.BbsType = '4';
    const NodeLocation node = parts_.store.CallerNode();
    std::filesystem::create_directories(node.directory);
    std::string lines;
    for (int i = 1; i <= 19; ++i) lines += "line " + std::to_string(i) + "\r\n";
    RewriteFile(node.directory / "SYSINFO.DAT", lines);
    UserRecord record;
    record.SetProfile("BRONZE");
    record.SetExpiryDay(calendar_.TodayNumber());
    RewriteFile(node.directory / "USERREC.BIN",
                std::string_view(reinterpret_cast<const char*>(record.bytes().data()),
                                 record.bytes().size()));
    ReadNodeFiles(node, parts_.account, calendar_.TodayNumber(), services_);
    parts_.account.short_profile = parts_.account.profile;
  }
  PaymentInfo& payment() { return payment_; }

  // `count` lines (at most 15), the first an upgrade, the others goods with extra charges.
  void FillBasket(int count) {
    ClearBasket(parts_.basket);
    for (int n = 1; n <= count && n <= kMaxBasketLines; ++n) {
      BasketLine line;
      line.ItemNumber = static_cast<std::int16_t>(n - 1);
      line.Description = "Sample item number " + std::to_string(n);
      line.Quantity = static_cast<std::int16_t>(n % 3 + 1);
      line.QuantityValue = line.Quantity;
      line.UnitCost = 4.25 * n;
      line.ExtraCharge = n % 2 ? 1.50 : 0;
      line.ExtraChargePerUnit = n % 4 == 1;
      line.Taxable = n % 2 == 0;
      line.ExtraQuestions = n == 2 ? "1" : "";
      line.AccountCredits = 100 * n;
      if (n == 1) {
        line.ChangeProfile = true;
        line.NewProfile = "SILVER";
        line.UpgradePriority = 3;
        line.ExpireDays = 30;
        line.MinutesPerDay = 90;
      }
      AppendBasketLine(parts_.basket, line);
    }
  }

  // A confirmed card order through Dragon, paid by `name`.
  void CardPayment(const std::string& name) {
    ResetPaymentInfo(payment_);
    payment_.PaidByCard = true;
    payment_.Confirmed = true;
    payment_.Processor = PaymentProcessor::kDragon;
    payment_.CardholderName = name;
    Payer();
    payment_.CardNumber = "4111111111111111";
    payment_.CardTypeName = "Visa";
    payment_.CardExpiry = "1228";
    payment_.ExtraQuestionIds = "1";
    payment_.ExtraAnswers[0] = "XL";
  }

  // A confirmed personal check order through ATS, signed by `name`.
  void CheckPayment(const std::string& name) {
    ResetPaymentInfo(payment_);
    payment_.PaidByCheck = true;
    payment_.Confirmed = true;
    payment_.Processor = PaymentProcessor::kAts;
    payment_.UsBank = true;
    payment_.CheckFirstName = name;
    payment_.CheckLastName = "Payer";
    Payer();
    payment_.CheckNumber = "1001";
    payment_.RoutingNumber = "011000015";
    payment_.AccountNumber = "98765432";
    payment_.Ssn = "123456789";
  }

 private:
  CallerInfo& Caller(const std::string& name) {
    caller_.UserName = name;
    caller_.FirstName = name.substr(0, name.find(' '));
    return caller_;
  }
  void Payer() {
    payment_.PayerStreet = "1 Main Street";
    payment_.PayerCity = "Columbus";
    payment_.PayerState = "OH";
    payment_.PayerZip = "43215";
    payment_.PayerPhone = "(614) 555-0100";
    payment_.PayerCountry = "USA";
  }

  PauseFreeClock clock_;
  CallerInfo caller_;
  LocalScreen local_;
  FakeConsole console_{true};
  DoorIo io_;
  Calendar calendar_;
  Screen screen_;
  DoorServices services_;
  StoreParts parts_;
  PaymentInfo payment_;
};

}  // namespace paxly::sample
