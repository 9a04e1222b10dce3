#pragma once
// A block of text lines as the order and code files hold them, each ended in CR LF and
// gathered in memory, so that the block reaches its shared file in one write.

#include <string>
#include <string_view>
#include <utility>

namespace paxly {

class TextBlock {
 public:
  TextBlock& operator<<(std::string_view line) {
    text_ += line;
    text_ += "\r\n";
    return *this;
  }
  // Lines that already end in CR LF (another block).
  void Raw(std::string_view text) { text_ += text; }
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

}  // namespace paxly
