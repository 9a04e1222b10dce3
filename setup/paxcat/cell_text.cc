/*
 * Converts texts between code page 437, as the records store them, and UTF-8, as the sheet's cells
 * hold them. Both directions first test for printable ASCII, whose bytes are the same in either
 * encoding, and go character by character only when that fails. Towards UTF-8 every byte is
 * converted; towards code page 437 the first character that cannot be stored ends the work, with
 * the reason in `fault`.
 */
#include "setup/paxcat/cell_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/cp437.h"

namespace paxly::setup {
namespace {

// Fault texts here are worded to follow the column name and the quoted cell, which
// CellChecker::Fault puts in front.
constexpr char kLineBreak[] = "has a line break; a cell holds one line";

std::string CodePoint(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

// The next character of `cell` at `i`, advancing `i`; nothing for a malformed sequence.
std::optional<char32_t> NextCharacter(std::string_view cell, std::size_t& i) {
  const auto lead = static_cast<std::uint8_t>(cell[i++]);
  if (lead < 0x80) return lead;
  int needed = 0;
  char32_t c = 0;
  char32_t least = 0;  // below this the form is overlong
  if ((lead & 0xE0) == 0xC0) {
    needed = 1, c = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    // The lead byte gives the top bits and each following byte six more: E2 82 AC starts as 2,
    // becomes 0x82, then 0x20AC, the euro sign.
    needed = 2, c = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    needed = 3, c = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  for (; needed > 0; --needed) {
    if (i >= cell.size()) return std::nullopt;
    const auto next = static_cast<std::uint8_t>(cell[i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
    ++i;
  }
  // C0 8A would decode to 0x0A, but a two-byte form must reach 0x80, so it counts as malformed.
  // Surrogates and values past 0x10FFFF are no characters either.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  return c;
}

bool ControlGlyph(char32_t c) {
  for (int byte = 0; byte < 32; ++byte) {
    if (Cp437ToUnicode(static_cast<std::uint8_t>(byte)) == c) return true;
  }
  return c == Cp437ToUnicode(127);
}

// Without a branch per character, so that the compiler can look at many at once: nearly
// every text of a catalogue is plain ASCII, and a sheet has millions of them.
bool PlainAscii(std::string_view text) {
  const auto* codes = reinterpret_cast<const std::uint8_t*>(text.data());
  std::uint8_t other = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The cast wraps codes below 32 to large values, so one comparison covers both ends: 10 gives
    // 234 and 127 gives 95, both above 94, while 126 gives exactly 94.
    other |= static_cast<std::uint8_t>(codes[i] - 32) > 94;  // outside 32..126
  }
  return other == 0;
}

}  // namespace

std::string Cp437ToUtf8(std::string_view text) {
  std::string cell;
  Cp437ToUtf8(text, cell);
  return cell;
}

// `text` must not be a view of `out`, which is cleared before the loop reads `text`.
void Cp437ToUtf8(std::string_view text, std::string& out) {
  if (PlainAscii(text)) {  // the same bytes in both
    out.assign(text);
    return;
  }
  out.clear();
  for (const char byte : text) {
    const auto code = static_cast<std::uint8_t>(byte);
    if (code >= 32 && code < 127) {
      out += byte;
    } else {
      AppendUtf8(out, Cp437ToUnicode(code));
    }
  }
}

// The result views either `cell` itself or `converted`, so it is good only while that one lives
// unchanged. `cell` must not view `converted`. After a failure `converted` may hold the part done
// so far.
std::optional<std::string_view> Utf8ToCp437(std::string_view cell, std::string& converted,
                                            std::string& fault) {
  if (PlainAscii(cell)) return cell;
  std::string& out = converted;
  out.clear();
  for (std::size_t i = 0; i < cell.size();) {
    const std::size_t start = i;
    const std::optional<char32_t> c = NextCharacter(cell, i);
    if (!c) {
      fault = "is not UTF-8 text";
      return std::nullopt;
    }
    if (*c == '\r' || *c == '\n') {
      fault = kLineBreak;
      return std::nullopt;
    }
    if (*c < 32 || *c == 127) {
      fault = "has a control character (" + CodePoint(*c) + ")";
      return std::nullopt;
    }
    if (*c < 127) {
      out += static_cast<char>(*c);
      continue;
    }
    const std::string shown(cell.substr(start, i - start));
    // Asked before the code page lookup, so that these characters get a reason of their own.
    if (ControlGlyph(*c)) {
      fault = "has \"" + shown + "\" (" + CodePoint(*c) + "), which no editor stores in a text";
      return std::nullopt;
    }
    const std::optional<std::uint8_t> byte = UnicodeToCp437High(*c);
    if (!byte) {
      fault = "has \"" + shown + "\" (" + CodePoint(*c) + "), which code page 437 cannot hold";
      return std::nullopt;
    }
    out += static_cast<char>(*byte);
  }
  return out;
}

}  // namespace paxly::setup
