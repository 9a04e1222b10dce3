// Main menu F (and the start-up under Wildcat 3.xx): WCSEC.DAT rebuilt from SECLEVEL.DAT
// when their time stamps differ, shown as it goes.
#include <chrono>

#include "common/number_text.h"
#include "common/profiles.h"
#include "setup/catalog/catalog_menu.h"
#include "setup/kit/screen_parts.h"
#include "setup/kit/helpers.h"

namespace paxly::setup {
namespace {

using std::chrono::milliseconds;

constexpr std::uint8_t kRefreshAttr = Attr(colour::kYellow, colour::kBlue);

class RefreshScreen : public ProfileRefreshScreen {
 public:
  // Remembers how many windows were open before the refresh began. Windows above that depth count
  // as messages, so CloseMessage never closes one that belongs to the caller.
  explicit RefreshScreen(Kit& kit) : kit_(kit), depth_(kit.WindowCount()) {}

  void ShowLockedOut() override {
    FlashFor(kit_, " LOCK prevents WCSEC.DAT validation!  ", true, kLockErrorPause);
  }
  void ShowValidating() override {
    FlashMessage(kit_, "    Validating WCSEC.DAT status!    ", false);
    kit_.Delay(milliseconds(500));
  }
  // Reuses the message window left by the validating step. Without one, the text would land in the
  // caller's window, so just the pause runs.
  void ShowUpToDate() override {
    if (MessageOpen()) {
      kit_.ClearWindow();
      WriteAt(kit_, 1, 1, " WCSEC.DAT does not need refreshing!",
              Attr(colour::kYellow | colour::kBlink, colour::kRed));
    }
    kit_.Delay(milliseconds(500));
    CloseMessage();
  }
  void BeginRebuild() override {
    // Messages go first: CloseMessage works by depth and would also close the rebuild window if it
    // ran after the opening below.
    CloseMessage();
    opened_ = kit_.OpenWindow(24, 10, 56, 14, kRefreshAttr, kRefreshAttr, kRefreshAttr,
                              "[WCSEC.DAT Refresh]");
    if (!opened_) return;
    WriteAt(kit_, 1, 1, " Security Profile   Daily Time", kRefreshAttr);
    DrawLine(kit_, 1, 2, 30);
  }
  void ShowEntry(const ProfileEntry& entry) override {
    if (opened_) {
      // Blanks the name and minutes of the previous entry, because neither of the two writes below
      // pads its text.
      WriteAt(kit_, 1, 3, "                         Mins.", kRefreshAttr);
      WriteAt(kit_, 2, 3, entry.ProfileName, kRefreshAttr);
      WriteAt(kit_, 21, 3, FormatWhole(entry.DailyMinutes), kRefreshAttr);
    }
    kit_.Delay(milliseconds(20));
  }
  void EndRebuild() override {
    // Closes just the window that BeginRebuild managed to open. After a failed opening,
    // CloseWindow would hit a window beneath it.
    if (opened_) kit_.CloseWindow();
    opened_ = false;
  }

 private:
  bool MessageOpen() const { return kit_.WindowCount() > depth_; }
  void CloseMessage() {
    while (MessageOpen()) kit_.CloseWindow();
  }

  Kit& kit_;
  int depth_;
  bool opened_ = false;
};

}  // namespace

void RefreshWcsec(Kit& kit, SetupContext& context) {
  // RefreshProfileList reports its progress through this object, so the screen code holds no
  // refresh logic of its own.
  RefreshScreen screen(kit);
  const Environment& environment = context.environment;
  RefreshProfileList(
      context.directory, context.config.WildcatHome,
      [&environment](const std::string& name) { return Lookup(environment, name); }, screen,
      kit.Reporter(), kit.FileWaitClock());
}

}  // namespace paxly::setup
