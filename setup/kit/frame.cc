/*
 * Paints the fixed parts of a setup screen: the header and notice rows, the shaded backdrop and
 * double-framed boxes. Everything goes out at absolute screen positions, so open windows and the
 * kit's text cursor play no part. These functions only change the screen buffer; it shows at the
 * kit's next Present.
 */
#include "setup/kit/frame.h"

#include <cstdio>
#include <string>

namespace paxly::setup {
namespace {

constexpr std::uint8_t kBarAttr = Attr(colour::kBlack, colour::kCyan);
constexpr std::uint8_t kBackdropAttr = Attr(colour::kCyan, colour::kBlack);
constexpr char kLightShade = '\xB0';
constexpr char kNotice[] =
    " Paxly Setup: the store's settings, catalogue and payments. Keys in [ ] choose.";

}  // namespace

std::string HeaderDate(const LocalDateTime& now) {
  // Indexed from Sunday as 0. The double modulo keeps any weekday inside the table: -1 becomes 6,
  // "Sat".
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  char text[32];
  std::snprintf(text, sizeof text, "%s. %02d/%02d/%04d ", kDays[(now.weekday % 7 + 7) % 7],
                now.month % 100, now.day % 100, now.year % 10000);
  return text;
}

void DrawHeader(Kit& kit, std::string_view title, const LocalDateTime& now) {
  kit.Screen().ClearRow(1, kBarAttr);
  kit.WriteAbsolute(1, 1, kVersionText, kBarAttr);
  kit.WriteAbsolute(40 - static_cast<int>(title.size()) / 2, 1, title, kBarAttr);
  // The date text is 16 characters for ordinary dates, so from column 65 it ends in column 80.
  kit.WriteAbsolute(65, 1, HeaderDate(now), kBarAttr);
}

void DrawNoticeRow(Kit& kit) {
  kit.Screen().ClearRow(25, kBarAttr);
  kit.WriteAbsolute(1, 25, std::string_view(kNotice).substr(0, kScreenColumns), kBarAttr);
}

void DrawBackdrop(Kit& kit) {
  const std::string shade(kScreenColumns, kLightShade);
  for (int row = 2; row <= 24; ++row) kit.WriteAbsolute(1, row, shade, kBackdropAttr);
}

void DrawDoubleBox(Kit& kit, int left, int top, int right, int bottom, std::uint8_t attribute) {
  // Two columns and two rows are the least that hold the corners; anything smaller draws nothing
  // and keeps `inner` from going negative.
  if (right - left < 1 || bottom - top < 1) return;
  const auto inner = static_cast<std::size_t>(right - left - 1);
  kit.WriteAbsolute(left, top, "\xC9" + std::string(inner, '\xCD') + "\xBB", attribute);
  for (int row = top + 1; row < bottom; ++row) {
    kit.WriteAbsolute(left, row, "\xBA" + std::string(inner, ' ') + "\xBA", attribute);
  }
  kit.WriteAbsolute(left, bottom, "\xC8" + std::string(inner, '\xCD') + "\xBC", attribute);
}

void DrawPromptBox(Kit& kit) { DrawDoubleBox(kit, 2, 22, 79, 24, Attr(colour::kWhite, colour::kBlue)); }

}  // namespace paxly::setup
