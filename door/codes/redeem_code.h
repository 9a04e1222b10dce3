#pragma once
// The caller's side of a prepaid code: the entry box, up to three entries, QUIT to give up,
// "INVALID NUMBER" (and a FAILED.LOG entry) for a code no offered list of the kind holds,
// "NUMBER ACCEPTED" for one that was found and taken out of its list. Under a generic
// DOOR.SYS board the code is only consumed; elsewhere the account is changed and the
// redemption recorded (code_records.h).

#include <string>

#include "door/codes/code_lists.h"

namespace paxly {

struct Store;

inline constexpr int kMaxCodeAttempts = 3;

// The FAILED.LOG subject for a refused entry: "Tabs:" and the entry upper-cased and padded
// to ten characters, whatever the kind, at most 22 characters.
std::string FailedCodeText(const std::string& entry);

// The caller aborts with an entry whose first four characters, upper-cased, are "QUIT".
bool IsQuitEntry(const std::string& entry);

// The main menu's step for 'T', '9' and 'R', after the kind's help file.
void RedeemCode(Store& store, char kind);

}  // namespace paxly
