#pragma once
// The processors' own records of an order, the only files that carry the full card number,
// account number and SSN (all created owner-only):
//
// SYSOP.CHG (Dragon Business Services), one line per order, 25 fields each in double quotes,
// separated by commas, nothing between them:
//    1 DragonBbsCode        2 "P" card / "C" check     3 total, width 5, point removed
//    4 card number, digits  5 phone as stored          6 card expiry (MMYY)
//    7 cardholder           8 street   9 city  10 state  11 zip  12 country
//   13 today mm/dd/yy      14 company  15 first name  16 last name
//   17 joint first name    18 joint last name         19 routing number
//   20 check number        21 account number          22 SSN   23 driver's licence
//   24 "B" business / "P" personal check, empty for a card
//   25 basket line 1's description + " Trans # " + transaction number
//
// The day's ATS file (ATS): "<month><day><sequence><AtsCode>.ATS" in the door's directory,
// month, day and sequence each one character of "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
// (month + 1, day + 1, sequence; sequence 0 counts as 1, one above 36 gives no character),
// so the first file of 15 June with code AB123 is 6F0AB123.ATS. One line per order, 31
// comma-separated fields, quoted (q) or bare (b):
//    1 q AtsCode   2 q ""   3 b   4 b record number in the file   5 b today yy/mm/dd
//    6 q "E" paperless, else "B" business / "C" any other payment   7 q company
//    8 q first   9 q last   10 q joint first   11 q joint last   12 q street   13 q city
//   14 q state   15 q zip, first 5   16 q phone digits   17 q first + " " + last   18 b
//   19 q check number   20 b total, width 5   21 q routing   22 q account
//   23 q basket line 1's description   24 q driver's licence   25 q SSN   26 b F   27 b F
//   28 b   29 q AtsInitials   30 q ""   31 q ""
// ATS.SEQ (door/store/ats_sequence.h) picks the sequence number; it stays locked until the
// day's file is open, and the file stays locked from counting its lines to appending, so
// two nodes never share a sequence or a record number.
//
// In every quoted field a double quote becomes a single quote and a backslash a slash, so a
// caller's typing cannot change a record's field count, even for readers that take a
// backslash as an escape.

#include <cstdint>
#include <functional>
#include <string>

#include "door/payment/payment_info.h"

namespace paxly {

struct Store;

inline constexpr char kSysopChgName[] = "SYSOP.CHG";

// The one line of SYSOP.CHG, with its CR LF.
std::string SysopChgLine(const Store& store, const PaymentInfo& payment);

// The day's ATS file name for `sequence`.
std::string AtsFileName(int month, int day, std::int32_t sequence, const std::string& ats_code);

// The ATS record line with its CR LF; `record_number` is field 4.
std::string AtsRecordLine(const Store& store, const PaymentInfo& payment,
                          std::int64_t record_number);

// Appends the order's ATS record to the day's file, taking a new sequence number when that
// file is not there. Returns the file's name.
//
// `before_creating`, when given, runs once a new sequence number has been chosen and before
// its file is created, with ATS.SEQ still held: the moment another node must not read
// ATS.SEQ, or it would find no file for the number and start a second one. Tests hold a node
// there; the door passes nothing.
std::string WriteAtsRecord(Store& store, const PaymentInfo& payment,
                           const std::function<void()>& before_creating = {});

}  // namespace paxly
