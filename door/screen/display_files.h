#pragma once
// Display files, the RIP scene, the notice for callers without ANSI and the about box.

#include <string_view>

namespace paxly {

class DoorIo;
class Screen;

// Sends a text file line by line (each cut at 255 characters); true when at least one line
// was sent. A file that cannot be opened sends nothing. `path` is a DOS path, relative ones
// under the door's directory, matched case-insensitively.
bool TypeFile(DoorIo& io, std::string_view path);
bool FileExists(const DoorIo& io, std::string_view path);
// Clears the screen and shows base_name + ".ans"; waits for a key when asked and something
// was shown.
void ShowDisplayFile(Screen& screen, std::string_view base_name, bool wait);
void SendRipScene(DoorIo& io);
// Waits for a key when done.
void AnsiRequiredNotice(Screen& screen);
void AboutBox(Screen& screen);

}  // namespace paxly
