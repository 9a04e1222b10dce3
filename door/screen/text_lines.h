#pragma once
// Reading the text files the door shows or takes over from the BBS: lines may end in CR LF,
// LF or a mix, the last line may have no line end, and a Ctrl-Z ends the text (ANSI screens
// often carry a description block behind one, which must not reach the caller).

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace paxly {

// Longest line kept; the rest of a longer line is skipped. Bounds the memory a hostile or
// damaged file can make a reader hold.
inline constexpr std::size_t kMaxTextLine = 255;
inline constexpr char kEndOfText = '\x1A';

class TextLineReader {
 public:
  explicit TextLineReader(std::istream& in, std::size_t max_length = kMaxTextLine)
      : in_(in), max_length_(max_length) {}

  // The next line without its line end, cut to max_length; false at the end of the text.
  bool Next(std::string& line);
  // Whether a line read so far was longer than max_length and lost its rest.
  bool AnyLineCut() const { return cut_; }

 private:
  std::istream& in_;
  std::size_t max_length_;
  bool ended_ = false;
  bool cut_ = false;
};

// Every line of `text`, each cut to kMaxTextLine; `any_cut` (when given) tells whether one was.
std::vector<std::string> TextFileLines(std::string_view text, bool* any_cut = nullptr);

}  // namespace paxly
