#pragma once
// The file where the door keeps its console messages for the sysop (CONSOLE.<node id> in
// the door's directory): only ever appended to, created owner-only (0600), and never opened
// through a link planted under its name.

#include <filesystem>
#include <string_view>

namespace paxly {

// Appends `text` and CR LF in one write; false when the file cannot be opened or written.
bool AppendMessageLine(const std::filesystem::path& file, std::string_view text);

// The file opened for appending, as an outside program's standard error (a protocol
// driver's progress lines and complaints). When it cannot be opened the descriptor is
// /dev/null: such a program must never fall back to the door's own standard error, which a
// board may have made the caller's line. Closed with the object.
class MessageSink {
 public:
  explicit MessageSink(const std::filesystem::path& file);
  ~MessageSink();
  MessageSink(const MessageSink&) = delete;
  MessageSink& operator=(const MessageSink&) = delete;

  int Descriptor() const { return fd_; }

 private:
  int fd_ = -1;
};

}  // namespace paxly
