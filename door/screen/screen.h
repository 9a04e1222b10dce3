#pragma once
// The drawing and input primitives every door screen is built from: framed boxes, labelled
// entry lines, the flashing hint, menu options, input fields, single-key choices, the
// "OOPS!" complaint and the bar that waits for any key.
//
// Everything goes through DoorIo, so it reaches the caller and the local console alike, and
// colour and position vanish for a caller without ANSI. Every wait is a GetKey, so the
// carrier, time and inactivity rules hold inside every primitive.
//
// Positions are (column, row), 1-based, on the 80 x 23 door window. Colours are PC colour
// numbers (foreground 0-15, +128 blinks; background 0-7).

#include <string>
#include <string_view>

#include "door/screen/char_set.h"

namespace paxly {

class Calendar;
class DoorIo;

// When a complaint may beep: SYSTEM.CFG's PageStart and PageEnd ("HHMM") and OLPREF.DAT's
// quiet flag.
struct PagingHours {
  std::string page_start;
  std::string page_end;
  bool quiet = false;
};

// True exactly when begin < now < end, with each time as the number HHMM; a window that
// crosses midnight is never open. A text that is not a number counts as 0.
bool InPagingHoursAt(const PagingHours& hours, int hour, int minute);

// Key codes the input primitives act on.
inline constexpr unsigned char kBackspace = 8;
inline constexpr unsigned char kDelete = 127;  // what many terminals send for backspace
inline constexpr unsigned char kReturn = 13;
inline constexpr unsigned char kBell = 7;

// Box styles.
inline constexpr int kBoxSingle = 1;
inline constexpr int kBoxDouble = 2;
inline constexpr int kBoxDoubleTop = 3;   // the door's standard frame
inline constexpr int kBoxDoubleSide = 4;

// The field's text is built in a buffer of this size; a longer maximum is cut to it.
inline constexpr std::size_t kMaxFieldText = 255;

class Screen {
 public:
  Screen(DoorIo& io, const Calendar& calendar, PagingHours paging = {});

  DoorIo& Io() { return io_; }
  void SetPaging(PagingHours paging) { paging_ = std::move(paging); }

  // --- Drawing ----------------------------------------------------------------------------
  void DrawBox(int left, int right, int top, int bottom, int fore, int back, int style,
               std::string_view title, bool shadow);
  void FieldLabel(int row, int column, char key, std::string_view label);
  void PromptArrow(int tip_color, int back);
  void FieldDone(int column, int row, int fore, int back);
  void FlashHint(std::string_view text);
  void MenuOption(int column, int row, char key, std::string_view text, int text_color,
                  bool use_key_color, int key_color, int back);
  void HelpBar();
  // Returns the key that dismissed the bar.
  unsigned char PressAnyKey();
  void Backdrop();
  void ClearRows(int from, int to);
  void ClearSpan(int column, int row, int width);
  void BlankLines(int n);
  void ShowCentered(int row, std::string_view text);
  void RainbowColor(int n);
  void OrderTableHeader(int column);
  void AlarmBells();
  void PageTune();

  // --- Input ------------------------------------------------------------------------------
  // A fixed-width field: the text blank-padded (and cut) to max_length.
  std::string InputField(const CharSet& allowed, int max_length, int min_length, int fore,
                         int back);
  std::string InputPlain(const CharSet& allowed, int max_length, int min_length);
  // Echoes "*"; the text comes back without padding.
  std::string InputHidden(const CharSet& allowed, int max_length, int min_length);
  // Ten digits, returned as "(AAA) EEE-NNNN".
  std::string InputPhone();
  unsigned char PickKey(const CharSet& allowed, bool echo, bool complain, int column, int row,
                        int fore, int back);
  void Oops(int column, int row, int fore, int back, bool move);
  unsigned char WaitAnyKey();
  bool InPagingHours() const;

 private:
  enum class FieldKind { kColoured, kPlain, kHidden };
  std::string Input(const CharSet& allowed, int max_length, int min_length, FieldKind kind);
  void Erase(int count);
  bool Rip() const;

  DoorIo& io_;
  const Calendar& calendar_;
  PagingHours paging_;
};

}  // namespace paxly
