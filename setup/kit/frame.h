#pragma once
// The screen frame every setup screen stands in: the header row (version, title, date),
// the backdrop, the prompt box and the notice row.

#include <string_view>

#include "common/version.h"
#include "platform/clock.h"
#include "setup/kit/kit.h"

namespace paxly::setup {

inline constexpr char kVersionText[] = " Version " PAXLY_VERSION;

// "Mon. 03/06/1995 " for the header row.
std::string HeaderDate(const LocalDateTime& now);

// Row 1 in black on cyan: the version, the title centred, the date at column 65.
void DrawHeader(Kit& kit, std::string_view title, const LocalDateTime& now);
// Row 25 in black on cyan with the notice line.
void DrawNoticeRow(Kit& kit);
// A box framed with double lines, its inside blanked, at absolute positions.
void DrawDoubleBox(Kit& kit, int left, int top, int right, int bottom, std::uint8_t attribute);
// Rows 2-24: light shade in cyan on black.
void DrawBackdrop(Kit& kit);
// Rows 22-24 from column 2: the 78-column double-framed box in white on blue.
void DrawPromptBox(Kit& kit);

}  // namespace paxly::setup
