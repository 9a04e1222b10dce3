// The security profile lookup against WCSEC.DAT, with the warning that offers to add a
// missing profile.
#include "common/profiles.h"
#include "setup/catalog/catalog_menu.h"
#include "setup/kit/screen_parts.h"
#include "setup/kit/fields.h"
#include "setup/kit/helpers.h"

namespace paxly::setup {
namespace {

constexpr std::uint8_t kWarningAttr = Attr(colour::kYellow, colour::kBlue);
// The largest value that fits the three-digit field in AskDailyMinutes.
constexpr std::int16_t kMaxDailyMinutes = 999;

// The warning's answer: A adds the profile, X (or any other capital up to X) does not.
char ReadWarningAnswer(Kit& kit) {
  for (;;) {
    const KeyPress key = kit.ReadKey();
    if (key.extended) continue;
    const char c = static_cast<char>(key.code);
    // Among small letters just a and x are accepted. Thus 'B' ends the warning and counts as no,
    // while 'b' and 'Y' are ignored and the loop reads on.
    if ((c >= 'A' && c <= 'X') || c == 'a' || c == 'x') return UpperCase(c);
  }
}

// Returns true for A alone, so any other accepted key leaves WCSEC.DAT as it was.
bool WarnNotInList(Kit& kit) {
  TwoToneBeep(kit);
  kit.SetCursor(CursorShape::kHidden);
  const bool opened = kit.OpenWindow(18, 5, 63, 19, kWarningAttr, kWarningAttr, kWarningAttr,
                                     "[WARNING]");
  if (opened) {
    const int width = kit.InnerWidth();
    const std::uint8_t white = Attr(colour::kWhite, colour::kBlue);
    const std::uint8_t grey = Attr(colour::kLightGrey, colour::kBlue);
    WriteAt(kit, 1, 1, "  << Security Profile not in WCSEC.DAT! >>  ",
            Attr(colour::kYellow | colour::kBlink, colour::kBlue));
    // DrawLine is given no colour, so the attribute is set before each rule between texts in other
    // colours.
    kit.SetAttribute(kWarningAttr);
    DrawLine(kit, 1, 2, width);
    WriteAt(kit, 1, 4, "   [A]dd profile to the WCSEC.DAT file.   ", white);
    WriteAt(kit, 1, 6, "   [X] eXit (This is not a valid profile)  ", white);
    kit.SetAttribute(kWarningAttr);
    DrawLine(kit, 1, 8, width);
    WriteAt(kit, 1, 9, " Select [A]dd profile if you are sure that ", grey);
    WriteAt(kit, 1, 10, " this profile name exists in MAKEWILD.     ", grey);
    kit.SetAttribute(kWarningAttr);
    DrawLine(kit, 1, 11, width);
    WriteAt(kit, 1, 12, " Select [X] eXit if you want to try again  ", grey);
    WriteAt(kit, 1, 13, " or if you want to check this profile name.", grey);
  }
  const char answer = ReadWarningAnswer(kit);
  // Closed before returning, so the minutes window that follows a yes does not open on top of the
  // warning.
  if (opened) kit.CloseWindow();
  return answer == 'A';
}

std::int16_t AskDailyMinutes(Kit& kit) {
  const bool opened = kit.OpenWindow(19, 9, 59, 14, kWarningAttr, kWarningAttr, kWarningAttr,
                                     "[WARNING]");
  if (opened) {
    WriteAt(kit, 1, 1, " Enter the number of minutes of online ", kWarningAttr);
    WriteAt(kit, 1, 2, " time that this profile gets per day.   ", kWarningAttr);
    DrawLine(kit, 1, 3, kit.InnerWidth());
  }
  kit.SetCursor(CursorShape::kNormal);
  // Starts at 0, so that is the value offered for editing. The range is 0 to 999.
  std::int16_t minutes = 0;
  EditInteger(kit, "      Minutes Per Day -==> ", 4, 1, 3, kWarningAttr,
              Attr(colour::kBlack, colour::kLightGrey), 0, kMaxDailyMinutes, minutes);
  if (opened) kit.CloseWindow();
  return minutes;
}

}  // namespace

std::optional<std::int16_t> LookupProfileOnScreen(Kit& kit, SetupContext& context,
                                                  std::string_view name) {
  // Cleared before the lookup, so the item holds 0 minutes whichever way this ends. The minutes
  // found or entered go back as the return value, and the caller has to store them.
  context.current_item.MinutesPerDay = 0;
  if (const auto minutes = LookupProfile(context.directory, name)) return minutes;
  // An empty result means that the sysop declined to add the profile. It differs from a profile
  // with 0 minutes, which is a valid answer.
  if (!WarnNotInList(kit)) return std::nullopt;
  const std::int16_t minutes = AskDailyMinutes(kit);
  // The minutes are asked for first because the new entry is written with them, and the same
  // number is returned.
  AddProfile(context.directory, name, minutes);
  return minutes;
}

}  // namespace paxly::setup
