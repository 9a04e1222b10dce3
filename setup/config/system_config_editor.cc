/*
 * Shows the system configuration as lettered lines and lets the sysop edit one at a time until X
 * saves the record. Run reloads the configuration, draws labels and values, then passes each key
 * to Act, which edits the field and normally has ShowValue repaint it. Edits change the
 * configuration in the context at once, while the disk is written just by Save. The field rules
 * are free functions at the end, so they can be tested without a screen. The BBS type also matters
 * to other fields, because the flags derived from it set the length of a conference entry.
 */
#include "setup/config/system_config_editor.h"

#include <algorithm>
#include <array>
#include <string>

#include "setup/kit/fields.h"
#include "setup/kit/frame.h"
#include "setup/kit/helpers.h"
#include "setup/kit/locked_save.h"
#include "setup/kit/screen_parts.h"

namespace paxly::setup {
namespace {

constexpr std::uint8_t kWindowAttr = Attr(colour::kLightGreen, colour::kBlue);
constexpr std::uint8_t kTitleAttr = Attr(colour::kBlue, colour::kGreen);
constexpr std::uint8_t kValueAttr = Attr(colour::kWhite, colour::kBlue);
constexpr std::uint8_t kFieldAttr = Attr(colour::kBlack, colour::kLightGrey);
constexpr std::uint8_t kDigitsAttr = Attr(colour::kBlue, colour::kCyan);
constexpr int kValueColumn = 40;
constexpr int kTextLength = 30;
constexpr char kDigits[] = "0123456789";

struct Line {
  char key;
  int row;
  const char* label;
};

// Drawing and RowOf both read this table, so a line is moved by changing its row here. A new key
// also needs a case in Act, and one in ShowValue if it has a value to show. No line uses C, and
// row 5 stays blank.
constexpr std::array<Line, 13> kLines = {{
    {'@', 2, " BBS Type........................:"},
    {'A', 3, " SysOp Name......................:"},
    {'B', 4, " BBS Name........................:"},
    {'D', 6, " Full home path to Wildcat!......:"},
    {'E', 7, " Your States abbreviation........:"},
    {'F', 8, " Sales tax rate..................:"},
    {'G', 9, " Conference to Postmaster RECEIPT:"},
    {'H', 10, " Conference to Postmaster LASTCHG:"},
    {'I', 11, " Echo * instead of card numbers..:"},
    {'J', 12, " Minimum Paxly Session Limit.:"},
    {'K', 13, " Time to begin SysOp Page........:"},
    {'L', 14, " Time to end SysOp Page..........:"},
    {'M', 15, " Setup your EXTRA QUESTIONS and their help prompts!"},
}};

std::string RateText(double rate) {
  std::string text = FormatReal(rate, 4);
  // Pads on the left to at least five characters, so a four-character rate gains one blank; longer
  // texts stay whole.
  if (text.size() < 5) text.insert(0, 5 - text.size(), ' ');
  return text;
}

class SystemConfigScreen {
 public:
  SystemConfigScreen(Kit& kit, SetupContext& context) : kit_(kit), context_(context) {}

  void Run() {
    DrawPromptBox(kit_);
    // The order matters: the reload replaces the configuration, the flags are then derived from
    // it, and the values are drawn after both.
    ReloadSystemConfig(context_);
    DeriveFlags(context_);
    kit_.OpenWindow(4, 2, 77, 20, kWindowAttr, kWindowAttr, kTitleAttr, "[SYSTEM.CFG]");
    for (const Line& line : kLines) {
      KeyHint(kit_, 2, line.row, line.key, line.label, colour::kYellow, colour::kYellow,
              colour::kBlue);
    }
    for (const Line& line : kLines) ShowValue(line.key);
    kit_.WriteAbsolute(7, 20, "[PRESS (X) to eXit and Save SYSTEM.CFG]", kTitleAttr);
    for (;;) {
      // Repeated on each pass because Act puts the help of the chosen field in the same place.
      ShowHelp(kit_, "Select the Line of your SYSTEM.CFG file that you want to EDIT or Create!");
      kit_.SetCursor(CursorShape::kHidden);
      const KeyPress key = kit_.ReadKey();
      // Extended keys become 0, which no case in Act matches, so they end in the beep like any
      // unknown key.
      const char c = key.extended ? 0 : UpperCase(static_cast<char>(key.code));
      if (c == 'X') {
        // If the save does not succeed the screen stays open with the edits still in memory, and X
        // can be pressed again.
        if (Save()) break;
        continue;
      }
      if (!Act(c)) TwoToneBeep(kit_);
    }
    kit_.CloseWindow();
  }

 private:
  SystemConfig& config() { return context_.config; }

  static int RowOf(char key) {
    for (const Line& line : kLines) {
      if (line.key == key) return line.row;
    }
    // Reached just for a key that is not in kLines; 0 is no row of the table.
    return 0;
  }

  void WriteValue(int row, std::string_view text) {
    WriteAt(kit_, kValueColumn, row, text, kValueAttr);
  }

  void ShowValue(char key) {
    const int row = RowOf(key);
    switch (key) {
      case '@': WriteValue(row, BbsTypeText(config().BbsType)); break;
      case 'A': WriteValue(row, Fit(config().SysopName, kTextLength)); break;
      case 'B': WriteValue(row, Fit(config().BbsName, kTextLength)); break;
      case 'D': WriteValue(row, Fit(config().WildcatHome, kTextLength)); break;
      case 'E': WriteValue(row, Fit(config().StateCode, 3)); break;
      case 'F': {
        const std::string rate = RateText(config().SalesTaxRate);  // up to 100.0000, uncut
        // The width is at least 6 but grows with the text: "100.0000" has 8 characters and keeps
        // them all, while a five-character rate gets one blank.
        WriteValue(row, Fit(rate, std::max<std::size_t>(rate.size(), 6)));
        break;
      }
      case 'G': WriteValue(row, Fit(config().ReceiptConference.substr(0, 6), 6)); break;
      case 'H': WriteValue(row, Fit(config().LastchgConference.substr(0, 6), 6)); break;
      case 'I': WriteValue(row, config().EchoStars); break;
      case 'J': WriteValue(row, Fit(config().MinimumSession, 4)); break;
      // The four blanks wipe out an earlier error. "0000  ERROR" from TimeField takes 11 columns,
      // and so do four digits, " AM" and four blanks.
      case 'K': WriteValue(row, config().PageStart + AmPm(config().PageStart) + "    "); break;
      case 'L': WriteValue(row, config().PageEnd + AmPm(config().PageEnd) + "    "); break;
      default: break;
    }
  }

  // A text line edited in place; Esc keeps the old text.
  bool EditText(char key, int length, bool upper, std::string& text) {
    EditLineOptions options;
    options.force_upper = upper;
    return EditLine(kit_, "", RowOf(key), kValueColumn, length, kFieldAttr, kFieldAttr, text,
                    options) == EditEnd::kAccepted;
  }

  // Edits a copy and stores it after the check, so Esc leaves the field as it was, even after a
  // refusal. Refused text is offered again for correction instead of the old value. Wildcat 4
  // allows five characters, other types three.
  void ConferenceField(char key, std::string& field) {
    const int length = context_.flags.Wildcat4 ? 5 : 3;
    std::string text = field;
    for (;;) {
      std::string entered = text;
      if (!EditText(key, length, true, entered)) return;
      if (auto bad = BadConferenceChar(entered)) {
        FlashFor(kit_, std::string("  Invalid Character in Field -=> ") + *bad + "  ", true,
                 kRefusalPause);
        text = entered;
        continue;
      }
      field = entered;
      return;
    }
  }

  // Up to `length` characters edited, then every non-digit reported and removed; nothing
  // on Esc.
  std::optional<std::string> DigitsField(char key, int length, std::string_view old) {
    std::string text(old);
    if (EditLine(kit_, "", RowOf(key), kValueColumn, length, kDigitsAttr, kDigitsAttr, text) ==
        EditEnd::kCancelled) {
      return std::nullopt;
    }
    return CheckFieldChars(kit_, text, kDigits);
  }

  // Stores a checked time, or "0000" with an error mark when the digits form no valid time: "2400"
  // is refused and replaces the old time with "0000". Esc returns before anything is changed. The
  // value is drawn here and not by ShowValue, which would cover the error mark.
  void TimeField(char key, std::string& field) {
    auto digits = DigitsField(key, 4, field);
    if (!digits) return;
    if (auto time = CheckTime(*digits)) {
      field = *time;
      WriteValue(RowOf(key), field + AmPm(field) + "    ");
    } else {
      field = "0000";
      WriteValue(RowOf(key), "0000  ERROR");
      TwoToneBeep(kit_);
    }
  }

  // Handles one key and returns false just for a key it does not know, which makes Run beep. Cases
  // that end in break have their value repainted below; those that return true have already done
  // their own drawing.
  bool Act(char key) {
    switch (key) {
      case '@':
        config().BbsType = NextBbsType(config().BbsType);
        // Choosing a type by hand drops the override held in the context. The flags are then
        // derived again at once, so that a conference edited next gets the length for the new
        // type.
        context_.bbs_type_override.reset();
        DeriveFlags(context_);
        break;
      case 'A':
        ShowHelp(kit_, "Enter your name EXACTLY as it is in your BBS's SysOp account");
        EditText(key, kTextLength, false, config().SysopName);
        break;
      case 'B':
        ShowHelp(kit_, "Enter the name of the Bulletin Board running this software  EXACTLY");
        EditText(key, kTextLength, false, config().BbsName);
        break;
      case 'D': {
        ShowHelp(kit_, "Enter the WCHOME path to wildcat EXAMPLE  C:\\WILDCAT\\");
        // Works on a copy so that a cancelled edit skips the normalising and leaves the stored
        // path exactly as it was.
        std::string text = config().WildcatHome;
        if (EditText(key, kTextLength, true, text)) config().WildcatHome = NormaliseWildcatHome(text);
        break;
      }
      case 'E': {
        ShowHelp(kit_, "Enter the abbreviation For your state EXAMPLE  PA OH MA NY etc.");
        std::string text = config().StateCode;
        if (EditText(key, 3, true, text)) {
          // Dots count towards the three characters: typing "p.a." leaves "P.A" in the field,
          // which is stored as "PA".
          std::erase(text, '.');
          config().StateCode = text;
        }
        break;
      }
      case 'F':
        ShowHelp(kit_, "Sales tax rate For your state EXAMPLE .06 = 6 percent. (.00 = NONE)");
        EditReal(kit_, "", RowOf(key), kValueColumn, 6, kFieldAttr, kFieldAttr, 4, 0, 100,
                 config().SalesTaxRate);
        break;
      case 'G':
        ShowHelp(kit_, "Conference Number to POSTMSTR the RECEIPT.# into. (N = Don't Post)");
        ConferenceField(key, config().ReceiptConference);
        break;
      case 'H':
        ShowHelp(kit_, "Conference Number to POSTMSTR the LASTCHG.# in. (N = Don't Post)");
        ConferenceField(key, config().LastchgConference);
        config().LastchgConference = TrimRight(config().LastchgConference);
        break;
      case 'I':
        ShowHelp(kit_, "Echo \"*\" to remote and local when card number is entered (Y/N) ");
        config().EchoStars = AskYesNo(kit_, "", RowOf(key), kValueColumn, kFieldAttr) ? "Y" : "N";
        break;
      case 'J':
        ShowHelp(kit_, "Allow the caller in the Paxly door for HOW MANY MINUTES [15 - 9999]");
        // After Esc there are no digits and the stored minimum stays untouched, without being
        // checked again.
        if (auto digits = DigitsField(key, 4, config().MinimumSession)) {
          config().MinimumSession = CheckMinimumSession(*digits);
        }
        break;
      case 'K':
        ShowHelp(kit_, "Time of day to begin SysOp PAGE  HHMM ( 0930 = 9:30 AM )");
        TimeField(key, config().PageStart);
        return true;
      case 'L':
        ShowHelp(kit_, "Time of day to end SysOp PAGE  HHMM ( 2130 = 9:30 PM )");
        TimeField(key, config().PageEnd);
        return true;
      case 'M':
        ShowHelp(kit_, "Enter/Edit your EXTRA question(s) and HELP Prompt(s)");
        EditQuestions();
        return true;
      default:
        return false;
    }
    ShowValue(key);
    return true;
  }

  void EditQuestions() {
    const std::uint8_t window = Attr(colour::kWhite, colour::kLightGrey);
    const std::uint8_t text_attr = Attr(colour::kBlue, colour::kLightGrey);
    kit_.OpenWindow(27, 3, 53, 16, window, window, window, "[Extra Questions]");
    for (int q = 0; q < kExtraQuestionCount; ++q) ShowQuestion(q, text_attr);
    kit_.WriteAbsolute(31, 16, "[PRESS (X) to eXit]", window);
    for (;;) {
      kit_.SetCursor(CursorShape::kHidden);
      const KeyPress key = ReadKeyIn(kit_, "0123456789Xx");
      if (key.extended) continue;
      const char c = UpperCase(static_cast<char>(key.code));
      if (c == 'X') break;
      // Keeps q between 0 and 9 before it is used as an index into the question and help arrays.
      if (c < '0' || c > '9') continue;
      const int q = c - '0';
      std::string question = config().ExtraQuestion[static_cast<std::size_t>(q)];
      EditLine(kit_, "", q + 2, 6, 17, Attr(colour::kBlue, colour::kCyan),
               Attr(colour::kBlue, colour::kCyan), question);
      // An emptied question is stored as empty, unlike an emptied help prompt. The prompt editor
      // follows in either case, even if the question was left unchanged.
      config().ExtraQuestion[static_cast<std::size_t>(q)] = question;
      ShowQuestion(q, text_attr);
      EditHelpPrompt(q);
    }
    kit_.CloseWindow();
  }

  // The number fills columns 2 and 3 and the marker 4 and 5, so the text starts at column 6.
  // EditQuestions opens its 17-character field at that same column.
  void ShowQuestion(int q, std::uint8_t text_attr) {
    kit_.GotoXY(2, q + 2);
    WritePieces(kit_, {{RightAligned(q, 2), Attr(colour::kBlack, colour::kLightGrey)},
                       {"> ", Attr(colour::kRed, colour::kLightGrey)},
                       {Fit(config().ExtraQuestion[static_cast<std::size_t>(q)], 17), text_attr}});
  }

  void EditHelpPrompt(int q) {
    const std::uint8_t window = Attr(colour::kWhite, colour::kLightGrey);
    kit_.OpenWindow(2, 18, 79, 21, window, window, window,
                    "[HELP PROMPT to display at bottom of screen  <ENTER> = No Change]");
    DrawLine(kit_, 1, 1, 76);
    std::string help = config().QuestionHelp[static_cast<std::size_t>(q)];
    EditLine(kit_, "", 2, 1, 75, Attr(colour::kBlue, colour::kCyan),
             Attr(colour::kBlue, colour::kCyan), help);
    kit_.CloseWindow();
    // An empty entry means no change, so a stored prompt can be replaced here but not removed.
    if (!help.empty()) config().QuestionHelp[static_cast<std::size_t>(q)] = help;
  }

  bool Save() {
    return SaveUnderLock(kit_, context_.directory, kSystemConfigFileName,
                         [&] { SaveSystemConfig(context_.directory, config()); });
  }

  // Both are references, so the kit and the context must outlive the screen object.
  Kit& kit_;
  SetupContext& context_;
};

}  // namespace

std::string NormaliseWildcatHome(std::string_view text) {
  std::string home = UpperCase(text);
  // The backslash is added before the lone one is tested, so empty input takes the same path: ""
  // becomes "\" and is cleared again.
  if (home.empty() || home.back() != '\\') home.push_back('\\');
  if (home == "\\") home.clear();
  return home;
}

char NextBbsType(char type) {
  switch (type) {
    case '3': return '4';
    case '4': return 'G';
    case 'G': return '3';
    default: return '4';  // an unknown type counts as 3 and moves on
  }
}

// All three texts are 16 characters long, so each fully covers the one shown before it.
std::string BbsTypeText(char type) {
  switch (type) {
    case '4': return "Wildcat 4.xx    ";
    case 'G': return "Generic DOOR.SYS";
    default: return "Wildcat 3.xx    ";
  }
}

// Pads on the left to four digits, so "930" becomes "0930" and an empty entry "0000". Digits are
// checked before std::stoi, which therefore cannot throw. The hour and minute limits are separate:
// "2400" fails as above 2359, "1260" because its minutes are 60.
std::optional<std::string> CheckTime(std::string_view digits) {
  std::string time(digits);
  while (time.size() < 4) time.insert(0, 1, '0');
  if (time.size() != 4) return std::nullopt;
  for (char c : time) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  const int value = std::stoi(time);
  if (value > 2359 || value % 100 > 59) return std::nullopt;
  return time;
}

std::string AmPm(std::string_view time) {
  auto value = TextNumber(time);
  // No valid time lies between 1159 and 1200, so 1160 divides morning from afternoon. Text that
  // yields no number counts as " PM".
  return value && *value < 1160 ? " AM" : " PM";
}

std::string CheckMinimumSession(std::string_view digits) {
  auto value = TextNumber(digits);
  // Missing or unreadable digits get the same minimum as a value that is too low. An accepted
  // entry is returned as typed, not reformatted.
  if (!value || *value < 15) return "15";
  return std::string(digits);
}

std::optional<char> BadConferenceChar(std::string_view text) {
  for (char c : text) {
    // Just the capital N passes, which works because ConferenceField forces upper case while
    // editing. Empty text has no bad character and is accepted.
    if ((c < '0' || c > '9') && c != 'N') return c;
  }
  return std::nullopt;
}

void EditSystemConfig(Kit& kit, SetupContext& context) { SystemConfigScreen(kit, context).Run(); }

}  // namespace paxly::setup
