// Main menu V: one category's items, one at a time, with browsing, adding, deleting, the
// clipboard, and the edit mode that reaches each field of the item by its key letter.
#include <chrono>
#include <string>

#include "common/item_files.h"
#include "platform/pc_keys.h"
#include "setup/catalog/catalog_menu.h"
#include "setup/catalog/item_edits.h"
#include "setup/catalog/item_subeditors.h"
#include "setup/kit/screen_parts.h"
#include "setup/kit/fields.h"
#include "setup/kit/frame.h"
#include "setup/kit/helpers.h"

namespace paxly::setup {
namespace {

using std::chrono::milliseconds;

// Drives the screen that browses and edits the items of one category. EditItems reads the item at
// the current position from the category's file on each pass, so browsing, adding and deleting
// only have to leave position and count right for the next pass. The edit mode works on that same
// record in memory and writes it on X, or at once after a paste. While the category has items, the
// position must stay between 0 and count - 1; an empty one shows blanks and refuses whatever needs
// an item.
constexpr std::uint8_t kItemAttr = Attr(colour::kLightGreen, colour::kBlue);
constexpr std::uint8_t kValueAttr = Attr(colour::kWhite, colour::kBlue);
constexpr std::uint8_t kLineEditAttr = Attr(colour::kBlue, colour::kCyan);
constexpr std::uint8_t kNumberEditAttr = Attr(colour::kBlack, colour::kLightGrey);
constexpr std::uint8_t kHintAttr = Attr(colour::kBlack, colour::kLightGrey);
constexpr std::uint8_t kHintKeyAttr = Attr(colour::kRed, colour::kLightGrey);
constexpr int kValueColumn = 33;
constexpr int kFirstFieldRow = 2;
constexpr int kFieldCount = 14;  // A..N on rows 2..15
constexpr int kValueWidth = 31;  // from column 33 to the window's edge
constexpr char kPathFullMessage[] = " The file's path can be at most 30 characters! ";
constexpr int kValueRows = 12;   // rows 14 and 15 are labels only

// The index ties everything together: entry i gets key 'A' + i and row 2 + i, so J is entry 9 on
// row 11. RunEditMode repeats those letters and rows as literals, so reordering the labels means
// changing its cases as well. Entry 1 is shown only for an empty category, as DrawLabels otherwise
// puts the item's own charge label there.
constexpr const char* kLabels[kFieldCount] = {
    " Description..............:", " S&H fee..................:",
    " Item Cost................:", " Taxable Y/N..............:",
    " Change Sec. Profile Y/N..:", " Set Upgrade Priority.....:",
    " Verify Shipping address..:", " Add to expire date (days):",
    " Minutes per day..........:", " Attach Filename/Path.....:",
    " Select Extra Questions...:", " Security Profile Changes.:",
    " Enter DETAILED Information for this item!",
    " Setup Upgrade Excludes for this item!"};

// The editor's state beyond the context: the category's file and whether the edit mode shows
// its key letters.
struct ItemsEditor {
  Kit& kit;
  SetupContext& context;
  ItemFiles files;
  // Names the category's file in the calls to ItemFiles. It is taken once on entry and stays fixed
  // while the editor runs.
  char letter;
  bool edit_mode = false;

  // These accessors return references into the context, so the sub-editors, which receive only the
  // context, change the very record that the edit mode writes.
  ItemRecord& Item() { return context.current_item; }
  std::int32_t& Count() { return context.item_count; }
  std::int32_t& Position() { return context.item_position; }
};

// "[" key "]" in black and red, then the text, on light grey, at an absolute position.
void ScreenHint(Kit& kit, int column, int row, std::string_view key, std::string_view text) {
  kit.WriteAbsolute(column, row, "[", kHintAttr);
  kit.WriteAbsolute(column + 1, row, key, kHintKeyAttr);
  // The closing bracket and the text move with the key's length. For "F1" at column 4 the brackets
  // fall on 4 and 7 and the text starts at 8.
  kit.WriteAbsolute(column + 1 + static_cast<int>(key.size()), row, "]", kHintAttr);
  kit.WriteAbsolute(column + 2 + static_cast<int>(key.size()), row, text, kHintAttr);
}

void DrawClipboardRow(Kit& kit) {
  kit.WriteAbsolute(1, 1, std::string(kScreenColumns, ' '), Attr(colour::kBlack, colour::kWhite));
  ScreenHint(kit, 4, 1, "F1", " = Copy Item to Clipboard!");
  ScreenHint(kit, 39, 1, "F4", " = Paste clipboard to current item!");
}

void DrawBrowseRow(Kit& kit) {
  kit.WriteAbsolute(1, 25, std::string(kScreenColumns, ' '), kHintAttr);
  ScreenHint(kit, 2, 25, "D", "elete an Item");
  ScreenHint(kit, 21, 25, "A", "dd an Item");
  ScreenHint(kit, 37, 25, "E", "dit Item");
  ScreenHint(kit, 51, 25, "N", "ext");
  ScreenHint(kit, 60, 25, "P", "revious");
  ScreenHint(kit, 73, 25, "X", "eXit");
}

void DrawEditRows(Kit& kit) {
  // The banner covers the F1 hint and leaves the F4 hint from column 39 in view, which matches the
  // edit mode: it accepts paste but not copy.
  kit.WriteAbsolute(2, 1, "          [EDIT MODE]            ",
                    Attr(colour::kRed | colour::kBlink, colour::kLightGrey));
  kit.WriteAbsolute(1, 25, std::string(kScreenColumns, ' '), kHintAttr);
  ScreenHint(kit, 5, 25, "A - N", "  Select a field to Edit");
  ScreenHint(kit, 47, 25, "X", " = eXit and Save this item!");
}

void DrawLabels(ItemsEditor& editor, const ItemRecord* item) {
  for (int i = 0; i < kFieldCount; ++i) {
    const char key = editor.edit_mode ? static_cast<char>('A' + i) : ' ';
    std::string_view label = kLabels[i];
    // Declared outside the if because label is only a view. The string it points to has to live
    // until KeyHint has drawn it.
    std::string charge_label;
    if (i == 1 && item != nullptr) {
      charge_label = ItemTexts(*item).charge_label;
      label = charge_label;
    }
    KeyHint(editor.kit, 2, kFirstFieldRow + i, key, label, colour::kYellow, colour::kLightGreen,
            colour::kBlue);
  }
}

void ShowNumber(ItemsEditor& editor) {
  // The number is written on the window's top border, in the gap the title leaves after "Item:".
  // Four blanks wipe the old number once the category is empty.
  const std::string number =
      editor.Count() == 0 ? std::string(4, ' ') : RightAligned(editor.Item().ItemNumber, 4);
  editor.kit.WriteAbsolute(19, 3, number, Attr(colour::kWhite, colour::kCyan));
}

// The value column: the item's values, or blanks for an empty category.
void ShowValues(ItemsEditor& editor, bool empty) {
  Kit& kit = editor.kit;
  // An empty category passes no item, since the current record may still hold the one shown
  // before.
  DrawLabels(editor, empty ? nullptr : &editor.Item());
  for (int i = 0; i < kValueRows; ++i) {
    // The whole column is blanked first. Otherwise a short value would leave the tail of a longer
    // one from the previous item.
    WriteAt(kit, kValueColumn, kFirstFieldRow + i, std::string(kValueWidth, ' '), kValueAttr);
  }
  ShowNumber(editor);
  if (empty) return;
  const ItemScreenTexts texts = ItemTexts(editor.Item());
  for (int i = 0; i < kValueRows; ++i) {
    WriteAt(kit, kValueColumn, kFirstFieldRow + i, texts.values[static_cast<std::size_t>(i)],
            kValueAttr);
  }
  // Cut to 20 characters, the text ends at column 64, the last one inside a window that spans
  // screen columns 8 to 73.
  WriteAt(kit, 45, 3, texts.charge_basis.substr(0, 20), kValueAttr);
  WriteAt(kit, 45, 4, "Max. Qty:", kValueAttr);
  WriteAt(kit, 55, 4, texts.max_quantity, kValueAttr);
}

bool OpenItemWindow(Kit& kit, const SetupContext& context) {
  // The index is used without a test, so the editor may only be entered with a current category
  // that CategoryIndex accepts.
  const int n = *CategoryIndex(context.current_category);
  const std::string line(2, kLineGlyph);
  // " OPEN " and "CLOSED" are both six characters long, so the title keeps its length in either
  // state.
  const std::string title =
      "[Item:      ]" + line + "[ " + Fit(context.categories.CategoryName[n], 28) + "]" + line +
      "[ " + (context.categories.CategoryOpen[n] ? " OPEN " : "CLOSED") + " ]";
  return kit.OpenWindow(8, 3, 73, 20, kItemAttr, kItemAttr, Attr(colour::kWhite, colour::kCyan),
                        title);
}

void CopyTune(Kit& kit) { PlayTune(kit, 4); }  // 550, 650, 750, 850 Hz
void PasteTune(Kit& kit) { PlayTune(kit, 4); }  // 350, 450, 550, 650 Hz

// The word should be five characters long to keep the right edge of the text steady, which is why
// one caller passes "EDIT " with a trailing blank.
void SorryBox(Kit& kit, std::string_view word) {
  TwoToneBeep(kit);
  const std::uint8_t attr = Attr(colour::kYellow, colour::kRed);
  const bool opened = kit.OpenWindow(15, 11, 64, 15, attr, attr, attr, {});
  WriteAt(kit, 1, 1, " I'm Sorry, but you CAN NOT " + std::string(word) + " an item until", attr);
  WriteAt(kit, 1, 2, " you Add an item first. Then you can " + std::string(word) + " that", attr);
  WriteAt(kit, 1, 3, " item afterwards!      [Any Key to Continue]  ", attr);
  kit.WaitForKey();
  if (opened) kit.CloseWindow();
}

// The clipboard over the current item, written to the file at once.
void Paste(ItemsEditor& editor, std::int32_t position) {
  // The clipboard is dereferenced here, so callers must have checked that it holds an item. In the
  // edit mode the paste reaches the file before X; for a new item the position is the count, one
  // past the last stored item.
  PasteOver(*editor.context.clipboard, editor.Item());
  ShowValues(editor, false);
  editor.files.WriteItem(editor.letter, position, editor.Item());
  PasteTune(editor.kit);
  FlashFor(editor.kit, "   Item pasted from the CLIPBOARD!!   ", false, kClipboardNoticePause);
}

void RefuseEmptyClipboard(Kit& kit) {
  FlashFor(kit, "  Sorry!  The CLIPBOARD is empty!!  ", true, kClipboardNoticePause);
}

// ---- The edit mode ----

std::string EditKeys(const ItemRecord& item) {
  // The list is rebuilt for each key press because E can change ChangeProfile and the credits
  // screen can change RemoveExpireDate. L counts only while the profile is to be changed, and H
  // only while the expire date is not to be removed.
  std::string keys = "ABCDEFGIJKMNX";
  if (item.ChangeProfile) keys += 'L';
  if (!item.RemoveExpireDate) keys += 'H';
  return keys;
}

void EditText(ItemsEditor& editor, int row, int max_length, std::string& field,
              EditLineOptions options = {}) {
  EditLine(editor.kit, "", row, kValueColumn, max_length, kValueAttr, kLineEditAttr, field,
           options);
}

// The lower bound is always 0. The field has 16 bits, so high must stay within 32767; the largest
// value passed here is 9999.
void EditNumber(ItemsEditor& editor, int row, int digits, std::int32_t high, std::int16_t& field) {
  EditInteger(editor.kit, "", row, kValueColumn, digits, kValueAttr, kNumberEditAttr, 0, high,
              field);
}

void EditPriority(ItemsEditor& editor) {
  ShowHelp(editor.kit, "Enter a PRIORITY for this upgrade!  [0 - 999]");
  EditNumber(editor, 7, 3, 999, editor.Item().UpgradePriority);
}

void EditChangeProfile(ItemsEditor& editor) {
  Kit& kit = editor.kit;
  ItemRecord& item = editor.Item();
  ShowHelp(kit, "Do you want Paxly to change the callers security profile?");
  WriteAt(kit, kValueColumn, 6, " ", kValueAttr);
  if (AskYesNo(kit, "", 6, kValueColumn, kValueAttr)) {
    // The flag is set before the follow-up questions, so a yes stands even if the priority edit is
    // cancelled. The profile screen opens by itself only while no default profile is present,
    // because upgrades need one.
    item.ChangeProfile = true;
    EditPriority(editor);
    if (DefaultProfileMissing(item)) EditProfileChanges(kit, editor.context);
  } else {
    DropProfileChanges(item);
  }
}

// The edit mode on the item at `position` (the count for a new one). The item is written
// back where it came from and numbered by it, whatever number a damaged record carried, so
// no other item is ever overwritten.
void RunEditMode(ItemsEditor& editor, std::int32_t position) {
  Kit& kit = editor.kit;
  ItemRecord& item = editor.Item();
  // Must be set before ShowValues, since DrawLabels reads it to decide between key letters and
  // blanks.
  editor.edit_mode = true;
  DrawEditRows(kit);
  ShowValues(editor, false);
  for (;;) {
    ShowHelp(kit, "Select the field that you would like to edit!");
    kit.SetCursor(CursorShape::kHidden);
    const KeyPress key = kit.ReadKey();
    if (key.extended) {
      // The scan codes of the function keys are consecutive, so F1 + 3 is F4. Other extended keys
      // are ignored and never reach the letter test below.
      if (key.code != scan::kF1 + 3) continue;  // F4
      if (editor.context.clipboard) {
        Paste(editor, position);
      } else {
        RefuseEmptyClipboard(kit);
      }
      continue;
    }
    const char choice = UpperCase(static_cast<char>(key.code));
    // Keys that do not apply to the item at the moment are dropped here without a beep, so the
    // cases below need no check of their own.
    if (EditKeys(item).find(choice) == std::string::npos) continue;
    switch (choice) {
      case 'A':
        ShowHelp(kit, "Enter a SHORT description for this item");
        EditText(editor, 2, 30, item.Description);
        break;
      case 'B':
        ShowHelp(kit, "Enter EXTRA CHARGES, Description and how you want them charged for!");
        EditExtraCharge(kit, editor.context);
        break;
      case 'C':
        ShowHelp(kit, "Setup Cost of item, and quanity that can be ordered!");
        EditCostScreen(kit, editor.context);
        break;
      case 'D':
        ShowHelp(kit, "Do you want Paxly to charge sales tax on this item? (your state only)");
        WriteAt(kit, kValueColumn, 5, " ", kValueAttr);
        item.Taxable = AskYesNo(kit, "", 5, kValueColumn, kValueAttr);
        break;
      case 'E':
        EditChangeProfile(editor);
        break;
      case 'F':
        EditPriority(editor);
        break;
      case 'G':
        ShowHelp(kit, "Do you want Paxly to VERIFY the callers SHIPPING ADDRESS?");
        WriteAt(kit, kValueColumn, 8, " ", kValueAttr);
        item.VerifyShipping = AskYesNo(kit, "", 8, kValueColumn, kValueAttr);
        break;
      case 'H':
        ShowHelp(kit, "How many days would you like to be added to the callers EXPIRE DATE?");
        EditNumber(editor, 9, 4, 9999, item.ExpireDays);
        break;
      case 'I':
        ShowHelp(kit, "MINUTES would you like the caller to have when returning to BBS?");
        // Accepting a default profile in the security profile screen overwrites this number with
        // that profile's minutes.
        EditNumber(editor, 10, 3, 999, item.MinutesPerDay);
        break;
      case 'J':
        ShowHelp(kit, "Complete Path / Filename of the file attached to this item. (if used)");
        // The item record holds 30 characters of the path: a longer one is not cut unseen.
        EditText(editor, 11, 30, item.AttachedFile, {.full_message = kPathFullMessage});
        break;
      case 'K':
        SelectExtraQuestions(kit, editor.context);
        break;
      case 'L':
        EditProfileChanges(kit, editor.context);
        break;
      case 'M':
        ShowHelp(kit, "Enter a more detailed description of this item!");
        EditDetailedDescription(kit, editor.context);
        break;
      case 'N':
        EditExcludes(kit, editor.context);
        break;
      case 'X':
        // X is the only exit and it always saves. FinishItemEdit and the numbering come before the
        // write so that the file receives their results; position 4, for example, is stored as
        // item number 5.
        FinishItemEdit(item);
        item.ItemNumber = static_cast<std::int16_t>(position + 1);
        editor.files.WriteItem(editor.letter, position, item);
        // Both hint rows were replaced on entry, so they are drawn again here. With the flag off,
        // the next ShowValues also clears the key letters.
        editor.edit_mode = false;
        DrawBrowseRow(kit);
        DrawClipboardRow(kit);
        return;
    }
    ShowValues(editor, false);
  }
}

// ---- The browse loop ----

void AddItem(ItemsEditor& editor) {
  if (editor.Count() >= kMaxItemsPerCategory) {
    // The item number is 16 bits: a full category takes no more.
    FlashFor(editor.kit, " SORRY, this category is FULL! ", true, kRefusalPause);
    return;
  }
  // The new record exists only in memory until the edit mode writes it at position count, one past
  // the last item.
  editor.Item() = ItemRecord::New(editor.Count());
  ShowValues(editor, false);
  RunEditMode(editor, editor.Count());
  // The position takes the old count before the count grows. With 3 items the new one is at
  // position 3 and the count becomes 4. No test is needed, because the edit mode cannot be left
  // without saving.
  editor.Position() = editor.Count();
  ++editor.Count();
}

void DeleteCurrent(ItemsEditor& editor) {
  Kit& kit = editor.kit;
  if (editor.Count() == 0) {
    FlashFor(kit, " Nothing to DELETE ", true, kRefusalPause);
    return;
  }
  FlashMessage(kit, " Delete this Item FOREVER [Y/N] =-> ", false);
  char answer = 0;
  // Only Y or N ends the question. Esc, Enter and function keys are ignored, so no stray key can
  // answer it.
  while (answer != 'Y' && answer != 'N') {
    const KeyPress key = kit.ReadKey();
    if (!key.extended) answer = UpperCase(static_cast<char>(key.code));
  }
  // FlashMessage leaves its window open, so each of the two messages here needs its own
  // CloseWindow.
  kit.CloseWindow();
  if (answer != 'Y') return;
  // Taken before the deletion, because the count drops only at the end and this value is used
  // again after the file work.
  const bool last = editor.Count() == 1;
  FlashMessage(kit, last ? " Deleting Item number one! " : " Packing the File, Please Wait! ",
               false);
  // Brings the message onto the screen before the file is packed, as no key is read in between.
  kit.Present();
  // DeleteItem returns the position to show next. The count is lowered below to match, and the
  // next pass of the browse loop reads the item found there.
  editor.Position() = editor.files.DeleteItem(editor.letter, editor.Position());
  if (last) kit.Delay(milliseconds(1000));
  kit.CloseWindow();
  --editor.Count();
}

}  // namespace

void EditItems(Kit& kit, SetupContext& context) {
  ItemsEditor editor{kit, context, ItemFiles(context.directory, kit.Reporter(), kit.FileWaitClock()),
                     context.current_category};
  // Count and position are set afresh on each entry, so values left by another category do not
  // carry over.
  context.item_count = editor.files.CountItems(editor.letter);
  context.item_position = 0;
  DrawBackdrop(kit);
  DrawPromptBox(kit);
  DrawClipboardRow(kit);
  DrawBrowseRow(kit);
  const bool opened = OpenItemWindow(kit, context);
  for (;;) {
    ShowHelp(kit, "Select [E]dit Item to turn on the edit prompts!");
    const bool empty = editor.Count() == 0;
    if (empty) {
      kit.SetCursor(CursorShape::kHidden);
    } else {
      // Reading on each pass makes the screen show what the file holds, including after an edit, a
      // paste or a deletion. An empty category has nothing to read.
      editor.Item() = editor.files.ReadItem(editor.letter, editor.Position());
    }
    ShowValues(editor, empty);
    kit.SetCursor(CursorShape::kHidden);
    const KeyPress key = kit.ReadKey();
    if (key.extended && key.code == scan::kF1) {
      if (empty) {
        FlashFor(kit, " SORRY, there is NOTHING to copy to the clipboard! ", true, kRefusalPause);
      } else {
        // The clipboard belongs to the context and not to this editor, so an item copied here can
        // be pasted after moving to another category.
        CopyToClipboard(editor.Item(), context.clipboard);
        CopyTune(kit);
        FlashFor(kit, "   Item copied to the CLIPBOARD!!   ", false, kClipboardNoticePause);
      }
      continue;
    }
    if (key.extended && key.code == scan::kF1 + 3) {  // F4
      // The empty category is tested first because a paste goes over an existing item, and here
      // there is none to receive it.
      if (empty) {
        SorryBox(kit, "PASTE");
      } else if (!context.clipboard) {
        RefuseEmptyClipboard(kit);
      } else {
        Paste(editor, editor.Position());
      }
      continue;
    }
    if (key.extended) continue;
    switch (UpperCase(static_cast<char>(key.code))) {
      case 'A':
        AddItem(editor);
        break;
      case 'D':
        DeleteCurrent(editor);
        break;
      case 'E':
        if (empty) {
          SorryBox(kit, "EDIT ");
        } else {
          RunEditMode(editor, editor.Position());
        }
        break;
      case 'N':
        // With 5 items the last position is 4, and 4 < 4 refuses the step. In an empty category
        // the test is 0 < -1, which works because the count is signed.
        if (editor.Position() < editor.Count() - 1) {
          ++editor.Position();
        } else {
          FlashFor(kit, " SORRY, there is No NEXT item! ", true, kRefusalPause);
        }
        break;
      case 'P':
        if (editor.Position() > 0) {
          --editor.Position();
        } else {
          FlashFor(kit, " SORRY, there is No PREVIOUS item! ", true, kRefusalPause);
        }
        break;
      case 'X':
        if (opened) kit.CloseWindow();
        return;
    }
  }
}

}  // namespace paxly::setup
