/*
 * Checks the telnet filter from the outside, by the data and replies it gives for a byte stream. A
 * table of streams goes through DecodeInPieces, which builds a new filter for each run, so no case
 * inherits state from another. The remaining tests cover a cut inside a subnegotiation, the
 * answers to the opening requests, and the encoder.
 */
#include "platform/telnet_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace paxly {
namespace {

// Takes numbers so that a stream can hold NUL and bytes above 127; a string literal turned into
// std::string would end at its first NUL.
std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

// `data` and `reply` are the totals expected after the whole of `wire`, not per read.
struct DecodeCase {
  const char* name;
  std::string wire;
  std::string data;
  std::string reply;
};

// Each case is fed whole and also split at every position, in two and byte by byte: the
// filter must give the same result however the reads fall.
std::vector<DecodeCase> Cases() {
  using namespace telnet;
  // Options 24 and 31 are on neither accept list, so they stand for any option the filter refuses.
  // The last case stops before its option byte: the filter must hold the DO and reply nothing.
  return {
      {"plain", "hello", "hello", ""},
      {"iac iac is one 0xff", B({'a', kIac, kIac, 'b'}), B({'a', 0xFF, 'b'}), ""},
      {"cr nul", B({'a', '\r', 0, 'b'}), "a\rb", ""},
      {"cr lf", "a\r\nb", "a\rb", ""},
      {"cr cr lf", "\r\r\n", "\r\r", ""},
      {"lone lf kept", "a\nb", "a\nb", ""},
      {"cr then iac", B({'\r', kIac, kIac}), B({'\r', 0xFF}), ""},
      {"do echo accepted", B({kIac, kDo, kEcho, 'x'}), "x", B({kIac, kWill, kEcho})},
      {"do sga accepted", B({kIac, kDo, kSuppressGoAhead}), "", B({kIac, kWill, kSuppressGoAhead})},
      {"do naws refused", B({kIac, kDo, 31}), "", B({kIac, kWont, 31})},
      {"will binary accepted", B({kIac, kWill, kBinary}), "", B({kIac, kDo, kBinary})},
      {"will ttype refused", B({kIac, kWill, 24}), "", B({kIac, kDont, 24})},
      {"repeated do answered once", B({kIac, kDo, kEcho, kIac, kDo, kEcho}), "",
       B({kIac, kWill, kEcho})},
      {"repeated refusal once", B({kIac, kDo, 31, kIac, kDo, 31}), "", B({kIac, kWont, 31})},
      {"dont after do", B({kIac, kDo, kEcho, kIac, kDont, kEcho}), "",
       B({kIac, kWill, kEcho, kIac, kWont, kEcho})},
      {"dont of something never on", B({kIac, kDont, kEcho}), "", ""},
      {"wont of something never on", B({kIac, kWont, kBinary}), "", ""},
      {"subnegotiation removed", B({'a', kIac, kSb, 24, 0, 'x', 't', kIac, kSe, 'b'}), "ab", ""},
      {"iac iac inside subnegotiation", B({kIac, kSb, 24, kIac, kIac, 1, kIac, kSe, 'z'}), "z", ""},
      {"nop and ga removed", B({'a', kIac, 241, kIac, 249, 'b'}), "ab", ""},
      {"cut in a negotiation", B({'a', kIac, kDo}), "a", ""},
  };
}

// `cuts` must be ascending offsets within `wire`. Output gathers across the calls: "a\r\nb" cut at
// 2 is fed as "a\r" and "\nb" and must still give "a\rb".
std::pair<std::string, std::string> DecodeInPieces(const std::string& wire,
                                                   const std::vector<std::size_t>& cuts) {
  TelnetFilter filter;
  std::string data, reply;
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    filter.Decode(std::string_view(wire).substr(from, cut - from), data, reply);
    from = cut;
  }
  // Feeds what follows the last cut, or the whole stream when there are no cuts.
  filter.Decode(std::string_view(wire).substr(from), data, reply);
  return {data, reply};
}

TEST(TelnetFilterTest, DecodesTheSameHoweverTheReadsAreSplit) {
  for (const auto& c : Cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeInPieces(c.wire, {}), std::make_pair(c.data, c.reply));
    // Starting at 1 and stopping short of the size keeps both pieces non-empty.
    for (std::size_t cut = 1; cut < c.wire.size(); ++cut) {
      SCOPED_TRACE(cut);
      EXPECT_EQ(DecodeInPieces(c.wire, {cut}), std::make_pair(c.data, c.reply));
    }
    // With a cut at every offset each read is one byte: "hello" gets cuts 1, 2, 3 and 4, so five
    // reads.
    std::vector<std::size_t> every;
    for (std::size_t cut = 1; cut < c.wire.size(); ++cut) every.push_back(cut);
    EXPECT_EQ(DecodeInPieces(c.wire, every), std::make_pair(c.data, c.reply));
  }
}

// The cut falls among the subnegotiation's own bytes, so 3 would show up as data if the state were
// lost between calls.
TEST(TelnetFilterTest, AStreamCutInANegotiationGoesOnWithTheNextBytes) {
  TelnetFilter filter;
  std::string data, reply;
  filter.Decode(B({'a', telnet::kIac, telnet::kSb, 1, 2}), data, reply);
  filter.Decode(B({3, telnet::kIac, telnet::kSe, 'b'}), data, reply);
  EXPECT_EQ(data, "ab");
  EXPECT_EQ(reply, "");
}

// The start requests, and the peer's answers to them: agreeing or refusing, none of them is
// answered again (two ends must not loop), and a later change of mind is.
TEST(TelnetFilterTest, StartRequestsTakeTheirAnswersWithoutAReply) {
  using namespace telnet;
  struct Case {
    const char* name;
    std::string answers;
    std::string reply;
  };
  // In the third case DO settles the request and turns echo on, so the DONT after it is a real
  // change and gets WONT. In the last, DONT settles the request with echo off, so the later DO
  // counts as new and gets WILL.
  const Case cases[] = {
      {"agreed", B({kIac, kDo, kEcho, kIac, kDo, kSuppressGoAhead, kIac, kWill, kSuppressGoAhead}),
       ""},
      {"refused", B({kIac, kDont, kEcho, kIac, kDont, kSuppressGoAhead, kIac, kWont,
                     kSuppressGoAhead}),
       ""},
      {"agreed, then echo turned off", B({kIac, kDo, kEcho, kIac, kDont, kEcho}),
       B({kIac, kWont, kEcho})},
      {"refused, then asked for after all", B({kIac, kDont, kEcho, kIac, kDo, kEcho}),
       B({kIac, kWill, kEcho})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TelnetFilter filter;
    // Start has to come before Decode here, as it marks the options as asked; without that the
    // first DO ECHO would be answered with WILL ECHO.
    EXPECT_EQ(filter.Start(), B({kIac, kWill, kEcho, kIac, kWill, kSuppressGoAhead, kIac, kDo,
                                 kSuppressGoAhead}));
    std::string data, reply;
    filter.Decode(c.answers, data, reply);
    EXPECT_EQ(data, "");
    EXPECT_EQ(reply, c.reply);
  }
}

// 0xFE is a telnet verb too, but it means nothing without an IAC before it, so four bytes become
// five, not six. CR LF goes out unchanged, as Encode does no line-end conversion.
TEST(TelnetFilterTest, EncodeDoublesOnly0xFF) {
  EXPECT_EQ(TelnetFilter::Encode(B({'a', 0xFF, 0xFE, 0})), B({'a', 0xFF, 0xFF, 0xFE, 0}));
  EXPECT_EQ(TelnetFilter::Encode("\r\n"), "\r\n");
}

}  // namespace
}  // namespace paxly
