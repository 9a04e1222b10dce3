#pragma once
// The @-macro template language of the sysop's custom log (LOG.DAT -> LOG.nnn) and the
// custom processor's drop file (the first line of CUSTOM.TXT). A macro such as "@NAME@" or
// "@ITEM03@" stands for a value of the order; the table is in macros.cc.
//
// A pass replaces, macro by macro in the table's order, the first occurrence of each; passes
// repeat until no "@" of the template is left, nothing changes, or the pass limit is reached,
// so a macro used twice is filled in twice. A value put in is never searched again: a caller
// named "@NUMB@" stays "@NUMB@" and cannot pull the card number into a log.
//
// Both templates are the sysop's own and both outputs are owner-only, so the card number,
// account number and SSN are given in full in each: the sysop charges orders from them.
// For the drop file the money values lose their blanks and a double quote in a value
// becomes a single quote (and a backslash a slash), so that the sysop's quoted fields keep
// their count; commas are left alone, so the template must put every macro of a caller's
// text in double quotes. For the log money keeps its leading blanks.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "door/payment/payment_info.h"

namespace paxly {

struct Store;

inline constexpr int kCustomLogPasses = 101;
inline constexpr int kDropFilePasses = 201;

enum class MacroTarget { kCustomLog, kDropFile };

// Each macro's name and its value for this order, in the order the passes try them.
using MacroTable = std::vector<std::pair<std::string, std::string>>;
MacroTable OrderMacros(const Store& store, const PaymentInfo& payment, MacroTarget target);

// `line` with its macros replaced by the passes described above, at most `passes` of them.
std::string ExpandMacros(std::string_view line, const MacroTable& macros, int passes);

}  // namespace paxly
