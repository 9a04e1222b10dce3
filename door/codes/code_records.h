#pragma once
// What a redeemed code changes and leaves behind. Before the code leaves its list, one
// block in the kind's code log (TABS.LOG, BBS900.LOG, PRIVATE.LOG in the door's directory),
// so that a code is never gone without a record the sysop can act on, whatever happens
// next; if it cannot be written the code stays in its list. Then the caller's account
// (Wildcat 4.xx user record and SYSINFO.DAT, or Wildcat 3.xx USERINFO.DAT), the sysop's
// notice (home + "lastchg." + node), the caller's receipt (home + "receipt." + node) and the
// posting batch. Each file is appended to with the exclusive node lock and created
// owner-only; lines end in CR LF.

#include <cstdint>
#include <optional>
#include <string>

#include "door/codes/code_lists.h"

namespace paxly {

struct Store;

// Everything the three texts show, gathered once so they agree.
struct CodeRecordFacts {
  char kind = 'T';
  std::string amount;         // "10.00" or "25.00"; empty for a private list
  std::string currency;       // OLPREF.DAT's sign
  std::string code;
  std::int32_t numbers_left = 0;
  std::string level;          // as stored, "NONE" included
  std::string date;           // "mm/dd/yy"
  std::string time;           // "hh:mm:ss"
  std::string node_id;
  std::string user_name;
  std::string first_name;
  std::string bbs_name;
  std::string sysop_name;
  std::string start_profile;  // the short profile read at the start of the visit
  bool expiry_lines = false;  // days were given and the visit is not local
  std::string current_expiry;
  std::string new_expiry;
  std::string birth_date;     // empty: not known
  int age = 0;
};

// Where the receipt sends the caller for the billing services' addresses: the service
// bills through the telephone company, whose bill carries them.
inline constexpr char kBillingAddressLine[] =
    "(its postal address is printed on your telephone bill)";

std::string CodeNoticeText(const CodeRecordFacts& facts);
std::string CodeReceiptText(const CodeRecordFacts& facts);
std::string CodeLogText(const CodeRecordFacts& facts);

// The kind's names: in the activity log ("TABS", "BBS 900", "Private Code") and its log
// file ("TABS.LOG", "BBS900.LOG", "PRIVATE.LOG").
std::string KindLogName(char kind);
std::string CodeLogFile(char kind);

// Changes the caller's account as the matched list says and writes the node files back
// (unless the visit is local); returns the new expiry date ("mm/dd/yy") when days were
// given. The profile and expiry read at the start of the visit stay as they were.
std::optional<std::string> ChangeAccountForCode(Store& store, const Redemption& r);

// The new expiry date ("mm/dd/yy") the code's days give, without changing anything.
std::optional<std::string> NewExpiryForCode(const Store& store, const Redemption& r);

// The code log's block for a matched code, written before the code leaves its list. Throws
// FileIoError when it cannot be written (busy past the attempts, a full disk).
void LogCode(Store& store, const Redemption& r);

// After the code left its list: the account change, then the notice, the receipt and the
// posting batch; marks the visit as having recorded something. A file that cannot be
// written is told to the sysop and stops none of the others.
void ApplyCode(Store& store, const Redemption& r);

}  // namespace paxly
