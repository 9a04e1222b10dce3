#pragma once
// The rules of the cards and checks screen apart from the screen: which processor a key
// press moves to, and how choices whose data are missing fall back.

#include "common/card_setup.h"

namespace paxly::setup {

// A Dragon code is set when it is neither empty nor "0000".
bool DragonCodeSet(std::string_view code);
// The next processor of a card type: None -> Dragon (unless the Dragon BBS code is "0000")
// or Custom -> ATS -> None.
PaymentProcessor NextCardProcessor(const CardSetup& card, PaymentProcessor current);
// The next processor for checks: None -> Dragon (both Dragon codes set) or Custom; Custom ->
// ATS (ATS data complete) or None; ATS -> None.
PaymentProcessor NextCheckProcessor(const CardSetup& card, PaymentProcessor current);
// Custom without complete custom data becomes ATS, then ATS without complete ATS data None.
void NormaliseProcessors(CardSetup& card);
// A code as entered: "0000" for an empty entry, blanks only, or a leading blank.
std::string CodeOrNone(std::string_view typed);

}  // namespace paxly::setup
