/*
 * Builds the log, notice and receipt texts for a redeemed code and puts what the code gives into
 * the caller's account. The work is split around the removal from the list: LogCode runs while the
 * code is still there, ApplyCode once it is gone. Both take their values from FactsFor, with the
 * new expiry date worked out by NewExpiryForCode before the account changes. A failure in LogCode
 * is therefore thrown to stop the removal, while ApplyCode turns file failures in its account and
 * batch steps into warnings and carries on.
 */
#include "door/codes/code_records.h"

#include "common/file_io_error.h"
#include "common/number_text.h"
#include "door/link/door_exit.h"
#include "door/record/batch_file.h"
#include "door/record/text_block.h"
#include "door/record/upgrades.h"
#include "door/screen/date_time.h"
#include "door/screen/log_entries.h"
#include "door/screen/text_utils.h"
#include "door/screen/wildcat_node.h"
#include "door/store/node_postings.h"
#include "door/store/store.h"

namespace paxly {
namespace {

constexpr std::string_view kNoLevel = "NONE";

std::string Rule() { return std::string(57, '='); }


// Nothing is put between sign and amount: "$" and "25.00" give "$25.00".
std::string NumbersType(const CodeRecordFacts& f) {
  return "Numbers type.........: " + f.currency + f.amount;
}

// The label is passed in because the notice writes "Number redeemed" and the log "Number
// Redeemed"; a case-sensitive search for one does not find the other.
void CallerBlock(TextBlock& out, const CodeRecordFacts& f, std::string_view redeemed_label) {
  out << "Node number..........: " + f.node_id;
  out << std::string(redeemed_label) + f.code;
  out << "Callers Name.........: " + f.user_name;
  out << "Date.................: " + f.date + "  at: " + f.time;
}

void UpgradeBlock(TextBlock& out, const CodeRecordFacts& f) {
  out << "Upgraded from........: " + f.start_profile;
  out << "Upgraded to..........: " + f.level;
}

void ExpiryAndBirthLines(TextBlock& out, const CodeRecordFacts& f) {
  if (f.expiry_lines) {
    out << "Current Expire Date..: " + f.current_expiry;
    out << "New user Expire Date.: " + f.new_expiry;
  }
  if (!f.birth_date.empty()) {
    out << "User's date of birth.: " + f.birth_date + "      Age: " + FormatWhole(f.age);
  }
}

// A level that leaves the profile alone: "NONE", or nothing at all (a CODES.DAT that the
// setup program never saved holds empty levels, and an empty profile would lock the caller
// out of the board).
bool ChangesProfile(const std::string& level) {
  // Trailing blanks do not count, so a padded "NONE" still leaves the profile alone. The
  // comparison is case-sensitive.
  const std::string trimmed = TrimRight(level);
  return !trimmed.empty() && trimmed != kNoLevel;
}

void ChangeWildcat4(Store& store, const Redemption& r) {
  NodeAccount& account = store.account;
  // Null when the account has no user record; minutes and profile then still reach the node's
  // account, while the credits have nowhere to go.
  UserRecord* record = account.user_record ? &*account.user_record : nullptr;
  if (record) {
    // AddCredits stops at the largest 32-bit value instead of wrapping: a balance 10 below it plus
    // 100 credits ends exactly on it.
    record->SetAccountBalance(AddCredits(record->AccountBalance(), r.account_credits));
    record->SetNetmailBalance(AddCredits(record->NetmailBalance(), r.netmail_credits));
    record->SetBillingCredits(AddCredits(record->BillingCredits(), r.billing_credits));
  }
  // Zero minutes means the list gives none, so the line read from the node's file stays.
  if (r.minutes > 0) account.Line(kSysInfoMinutesLine) = FormatWhole(r.minutes);
  if (ChangesProfile(r.level)) {
    // Cut before it is stored, so the account and the user record hold the same profile text.
    account.profile = TrimRight(r.level).substr(0, kUserProfileCapacity);
    if (record) record->SetProfile(account.profile);
  }
  if (r.remove_expiry) {
    if (record) record->SetExpiryDay(kNoDate);
    // An order later in the call would otherwise give the account a date again.
    store.basket.ExpiryRemoved = true;
  }
}

// Only minutes and profile are carried into these lines; the redemption's credits are not used
// here.
void ChangeWildcat3(Store& store, const Redemption& r) {
  NodeAccount& account = store.account;
  if (r.minutes > 0) account.Line(kUserInfoMinutesLine) = FormatWhole(r.minutes);
  if (ChangesProfile(r.level)) {
    account.profile = TrimRight(r.level);
    account.Line(kUserInfoProfileLine) = account.profile;
  }
}

}  // namespace

std::string KindLogName(char kind) {
  switch (kind) {
    case 'T':
      return "TABS";
    case '9':
      return "BBS 900";
    // 'R' lands here, as would an unknown key, but TryLists has already refused those through
    // KindOfKey.
    default:
      return "Private Code";
  }
}

std::string CodeLogFile(char kind) {
  switch (kind) {
    case 'T':
      return "TABS.LOG";
    case '9':
      return "BBS900.LOG";
    default:
      return "PRIVATE.LOG";
  }
}

std::string CodeNoticeText(const CodeRecordFacts& f) {
  TextBlock out;
  // A private code has no amount, so the "Numbers type" line is left out.
  if (f.kind == 'R') {
    out << "PRIVATE number redeemed";
  } else {
    out << (f.kind == 'T' ? "Tabs [TRUE MEDIA] 900 number redeemed" : "BBS 900 number redeemed");
    out << NumbersType(f);
  }
  out << "" << "Numbers left.........: " + FormatWhole(f.numbers_left) << "";
  CallerBlock(out, f, "Number redeemed......: ");
  UpgradeBlock(out, f);
  out << "";
  ExpiryAndBirthLines(out, f);
  out << "" << Rule() << "";
  return out.Take();
}

std::string CodeReceiptText(const CodeRecordFacts& f) {
  TextBlock out;
  out << "Thank you, " + f.first_name << "" << "Your CODE has been redeemed!" << "";
  out << "The information below is provided to you for your records." << "";
  // Private codes cost the caller nothing by telephone, so the whole charge paragraph is skipped
  // for them.
  if (f.kind != 'R') {
    out << "A charge of " + f.currency + f.amount + " will appear on your telephone bill.";
    out << "";
    if (f.kind == 'T') {
      out << "This charge was processed using 'TABS' (Telephone Access Billing System.)" << "";
      out << "TABS is a service of:" << "" << "True Media, Inc.";
    } else {
      out << "This charge was processed using the 'BBS 900' Billing System.)" << "";
      out << "BBS 900 is a service of:" << "" << "Metropolis Systems";
    }
    out << kBillingAddressLine;
  }
  out << "" << "Processed on-> " + f.date + "  at : " + f.time;
  out << "ACCESS code--> " + f.code << "" << "";
  out << "Thanks, " << f.bbs_name << "SysOp : " + f.sysop_name << "" << Rule() << "";
  return out.Take();
}

std::string CodeLogText(const CodeRecordFacts& f) {
  TextBlock out;
  // The separator opens and closes each block, so a log of whole blocks holds exactly two per
  // code.
  out << kLogSeparator;
  out << "Numbers left.........: " + FormatWhole(f.numbers_left);
  out << (f.kind == 'R' ? std::string("PRIVATE number redeemed") : NumbersType(f));
  out << "";
  CallerBlock(out, f, "Number Redeemed......: ");
  UpgradeBlock(out, f);
  ExpiryAndBirthLines(out, f);
  out << kLogSeparator << "";
  return out.Take();
}

std::optional<std::string> NewExpiryForCode(const Store& store, const Redemption& r) {
  if (r.days <= 0) return std::nullopt;
  const NodeAccount& account = store.account;
  // The user record's day is preferred because ChangeAccountForCode updates it, so a second code
  // in the same visit builds on the first. Otherwise the expiry date text of the account is used.
  // Example: 12/31/26 and 30 days give 01/30/27.
  if (store.state.Wildcat4 && account.user_record) {
    return FormatDate("mm/dd/yy",
                      store.calendar.NewExpiryDay(account.user_record->ExpiryDay(), r.days));
  }
  return store.calendar.NewExpiry(account.expiry_date, r.days);
}

std::optional<std::string> ChangeAccountForCode(Store& store, const Redemption& r) {
  const StoreState& state = store.state;
  NodeAccount& account = store.account;
  // Must come before the record is changed: worked out afterwards, the same 30 days would count
  // twice and give 03/01/27 instead of 01/30/27.
  const std::optional<std::string> new_expiry = NewExpiryForCode(store, r);
  if (r.days > 0 && state.Wildcat4 && account.user_record) {
    account.user_record->SetExpiryDay(
        store.calendar.NewExpiryDay(account.user_record->ExpiryDay(), r.days));
  }
  // Follows the setting of the expiry day, so that a list which both gives days and removes the
  // expiry ends with no date in the record.
  if (state.Wildcat4) ChangeWildcat4(store, r);
  if (state.Wildcat3) ChangeWildcat3(store, r);
  // Comes last so the files receive all the changes at once. If it throws, the account in memory
  // is already changed.
  if (!state.LocalVisit) WriteNodeFiles(store.CallerNode(), account, store.services);
  return new_expiry;
}

namespace {

CodeRecordFacts FactsFor(const Store& store, const Redemption& r,
                         const std::optional<std::string>& new_expiry) {
  const CallerInfo& caller = store.io.Caller();
  CodeRecordFacts f;
  f.kind = r.kind;
  // Without a matched list the amount stays empty.
  if (r.matched) f.amount = std::string(InfoOf(*r.matched).amount);
  f.currency = store.records.preferences.CurrencySign;
  f.code = r.code;
  f.numbers_left = r.numbers_left;
  f.level = r.level;
  f.date = store.calendar.FormatToday("mm/dd/yy");
  f.time = store.calendar.FormatNow("hh:mm:ss");
  f.node_id = store.state.NodeId;
  f.user_name = caller.UserName;
  f.first_name = caller.FirstName;
  f.bbs_name = caller.BbsName;
  f.sysop_name = caller.SysopName;
  f.start_profile = store.account.short_profile;
  // A local visit writes no node files, so its texts announce no new date.
  f.expiry_lines = new_expiry.has_value() && !store.state.LocalVisit;
  f.current_expiry = store.account.expiry_date;
  f.new_expiry = new_expiry.value_or("");
  f.birth_date = store.account.birth_date;
  f.age = store.state.CallerAge;
  return f;
}

std::string CodeName(const CodeRecordFacts& f) {
  return KindLogName(f.kind) + " code " + f.code + " of " + f.user_name + " on node " + f.node_id;
}

}  // namespace

void LogCode(Store& store, const Redemption& r) {
  const CodeRecordFacts f = FactsFor(store, r, NewExpiryForCode(store, r));
  const std::string log = CodeLogFile(r.kind);
  std::string reason;
  std::optional<SharedFile> file = store.services.TryOpenShared(log, reason);
  // Returning normally here would let the removal go ahead without a record, so the failure has to
  // leave as an exception.
  if (!file) throw FileIoError(log, reason);
  file->Append(CodeLogText(f));
  file->Close();
  store.Log("Updated " + log);
}

void ApplyCode(Store& store, const Redemption& r) {
  // Gathered before the account changes, since NewExpiryForCode reads the expiry day that
  // ChangeAccountForCode moves. The warnings below need these facts too.
  const CodeRecordFacts f = FactsFor(store, r, NewExpiryForCode(store, r));
  try {
    ChangeAccountForCode(store, r);
  } catch (const FileIoError& error) {
    store.services.WarnSysop("ACCOUNT NOT CHANGED: " + error.file() + " (" + error.reason() +
                             "): " + CodeName(f));
  } catch (const DoorExit&) {  // a node file busy past the attempts
    store.services.WarnSysop("ACCOUNT NOT CHANGED (node files busy): " + CodeName(f));
  }

  const std::string kind = KindLogName(r.kind);
  store.Log("Created " + kind + " LASTCHG." + f.node_id);
  AppendNotice(store, CodeNoticeText(f), CodeName(f));
  store.Log("Created " + kind + " RECEIPT." + f.node_id);
  AppendReceipt(store, CodeReceiptText(f), CodeName(f));
  // Has its own handler so that a failed batch file does not keep the visit from being marked
  // below.
  try {
    WriteBatchFile(store);
  } catch (const FileIoError& error) {
    store.services.WarnSysop("NOT WRITTEN: " + error.file() + " (" + error.reason() + ")");
  }
  // Set even after the warnings above, because the code is used up either way.
  store.state.OrderRecordedThisCall = true;
}

}  // namespace paxly
