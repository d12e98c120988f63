// The panel's own text helpers, the outcome words and the countdown.
#include <gtest/gtest.h>

#include <string>

#include "countdown.h"
#include "names.h"
#include "outcome.h"
#include "text.h"

namespace {

using kvpanel::TextWriter;

TEST(Text, ParsesSignedDecimalsAndNothingElse) {
  // The numbers lie on both sides of the LONG range: 2147483647 is taken and 2147483648, one more,
  // is refused. Spaces around a number are allowed, but not inside it.
  struct Case {
    const char* text;
    bool parsed;
    LONG value;
  } cases[] = {
      {"0", true, 0},           {"42", true, 42},         {" -7 ", true, -7},   {"+15", true, 15},
      {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1}, {"2147483648", false, 99},
      {"", false, 99},          {"-", false, 99},         {"12a", false, 99},   {"1 2", false, 99},
      {"99999999999999", false, 99},
  };
  for (const auto& c : cases) {
    // A value none of the accepted texts gives. Finding 99 afterwards shows that a refused text
    // left the caller's variable untouched.
    LONG value = 99;
    EXPECT_EQ(c.parsed, kvpanel::parseNumber(c.text, &value)) << '"' << c.text << '"';
    EXPECT_EQ(c.value, value) << '"' << c.text << '"';
  }
}

TEST(Text, WritesNumbersAndCutsWhatDoesNotFit) {
  char out[32];
  // The smallest LONG has no positive counterpart, so a writer that simply negated it would
  // overflow. It is spelled as a subtraction because 2147483648 itself does not fit a 32-bit long.
  EXPECT_STREQ("-2147483648 0 7", TextWriter(out, sizeof out).number(-2147483647L - 1).add(" ").number(0).add(" ").number(7).text());
  // The number counts hundredths, so 220 becomes 2.20. With -35 the whole part is 0 and cannot
  // carry the sign, which must still be written.
  EXPECT_STREQ("1.00 -0.35 2.20", TextWriter(out, sizeof out).hundredths(100).add(" ").hundredths(-35).add(" ").hundredths(220).text());
  // Hexadecimal numbers are filled up with zeros to eight digits, so 10 becomes 0x0000000A.
  EXPECT_STREQ("0x80040154 0x0000000A", TextWriter(out, sizeof out).hex(0x80040154ul).add(" ").hex(10).text());
  // Six bytes hold five characters and the closing zero. After "abc" there is room for two digits
  // of 12345, so the number is cut in the middle.
  char small[6];
  TextWriter cut(small, sizeof small);
  cut.add("abc").number(12345);
  EXPECT_STREQ("abc12", cut.text());
  // The length counts what was kept, not the eight characters that were offered.
  EXPECT_EQ(5, cut.length());
  EXPECT_EQ(3, kvpanel::copyText(small, sizeof small, "xyz"));
  // copyText follows the same rule and returns the characters it stored: 5 of the 11 in "longer
  // text".
  EXPECT_EQ(5, kvpanel::copyText(small, sizeof small, "longer text"));
  EXPECT_STREQ("longe", small);
}

TEST(Names, DepthsRatesAndModes) {
  // 12 bits has no name of its own and shows the fallback, which gives the plain number.
  struct Case {
    DWORD bits;
    const char* name;
  } depths[] = {{4, "16 Colours"}, {8, "256 Colours"}, {15, "High Colour (15 bit)"}, {16, "High Colour (16 bit)"},
                {24, "True Colour (24 bit)"}, {32, "True Colour (32 bit)"}, {12, "12 bits per pixel"}};
  char out[64];
  for (const auto& c : depths) {
    TextWriter words(out, sizeof out);
    kvpanel::writeDepth(words, c.bits);
    // Compares the buffer itself, so it also shows that the writer leaves it terminated without a
    // call to text().
    EXPECT_STREQ(c.name, out);
  }
  // 0 and -1 are not frequencies but settings with words of their own; 85 is written with its
  // unit.
  struct Rate {
    LONG rate;
    const char* name;
  } rates[] = {{0, "Adapter default"}, {-1, "Optimal"}, {85, "85 Hz"}};
  for (const auto& r : rates) {
    TextWriter words(out, sizeof out);
    kvpanel::writeRate(words, r.rate);
    EXPECT_STREQ(r.name, out);
  }
  TextWriter words(out, sizeof out);
  // A mode is its size followed by the depth name, so 8 bits appears here as 256 Colours again.
  kvpanel::writeMode(words, 800, 600, 8);
  EXPECT_STREQ("800 by 600, 256 Colours", out);
  EXPECT_STREQ("8889", kvpanel::escapeKindName(ESC_KIND_8889));
  EXPECT_STREQ("8888", kvpanel::escapeKindName(ESC_KIND_8888));
  EXPECT_STREQ("none", kvpanel::escapeKindName(ESC_KIND_NONE));
}

// Each result goes through both functions with the same description. A change and a restore word
// it differently, and they also differ in what the caller must do next.
TEST(Outcome, EveryResultOfAChangeOrARestoreIsSaidInWords) {
  struct Case {
    // 77 stands in the last case as a result without words of its own; its number then appears in
    // the text.
    HalResult result;
    // These flags describe the change. Only HAL_OK asks for confirmation and only HAL_RESTART asks
    // for a restart.
    bool confirm, restart;
    const char* change;
    const char* restore;
  } cases[] = {
      {HAL_OK, true, false, "", "The previous settings were restored: 75 Hz."},
      {HAL_RESTART, false, true, "Windows must restart before 75 Hz takes effect.", "Windows must restart to restore 75 Hz."},
      {HAL_MODE_FAILED, false, false, "Windows refused 75 Hz; the display was not changed.",
       "The previous settings (75 Hz) could not be restored: Windows refused them."},
      {HAL_BAD_FLAGS, false, false, "Windows refused the request for 75 Hz as malformed; the display was not changed.",
       "The previous settings (75 Hz) could not be restored: Windows called the request malformed."},
      {HAL_FAIL, false, false, "The display driver did not answer; 75 Hz was not set.",
       "The previous settings (75 Hz) could not be restored: the display driver did not answer."},
      {HAL_SAFE_MODE, false, false, "Windows runs in fail-safe mode, where the driver is not asked; 75 Hz was not set.",
       "The previous settings (75 Hz) could not be restored: Windows runs in fail-safe mode."},
      {77, false, false, "Setting 75 Hz failed with result 77.",
       "The previous settings (75 Hz) could not be restored: result 77."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    kvpanel::Outcome change = kvpanel::changeOutcome(c.result, "75 Hz");
    EXPECT_EQ(c.result, change.result);
    EXPECT_EQ(c.confirm, change.confirm);
    EXPECT_EQ(c.restart, change.restart);
    EXPECT_STREQ(c.change, change.text);
    kvpanel::Outcome restore = kvpanel::restoreOutcome(c.result, "75 Hz");
    // Holds for HAL_OK too, where the change did ask for confirmation.
    EXPECT_FALSE(restore.confirm);
    // A restore can need a restart just as a change can, so this flag follows the result in both.
    EXPECT_EQ(c.result == HAL_RESTART, restore.restart);
    EXPECT_STREQ(c.restore, restore.text);
  }
}

// The registration decides the advice before the COM code does: without a registered file it is to
// register one, and with a missing file it names the path. The two missing cases have different
// codes but the same text. Only when the file is there does the code itself appear.
TEST(Outcome, AnObjectCOMDoesNotGiveIsExplainedWithTheRegisteredFile) {
  kvpanel::Registration none = {};
  kvpanel::Registration missing = {"C:\\KVHAL\\KVHal.dll", false};
  kvpanel::Registration there = {"C:\\KVHAL\\KVHal.dll", true};
  struct Case {
    unsigned long result;
    const kvpanel::Registration* registration;
    const char* text;
  } cases[] = {
      {0x80040154ul, &none, "KVHal.dll is not registered. Register it with regsvr32 KVHal.dll, then open the panel again."},
      {0x80070005ul, &missing,
       "KVHal.dll is registered as C:\\KVHAL\\KVHal.dll, but that file is missing. Install the display software "
       "again, or register KVHal.dll where it is now with regsvr32, then open the panel again."},
      {0x8007007Eul, &missing,
       "KVHal.dll is registered as C:\\KVHAL\\KVHal.dll, but that file is missing. Install the display software "
       "again, or register KVHal.dll where it is now with regsvr32, then open the panel again."},
      {0x80004002ul, &there,
       "C:\\KVHAL\\KVHal.dll could not be loaded (COM answered 0x80004002). Install the display software again, or "
       "register KVHal.dll again with regsvr32, then open the panel again."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    // Must hold the longest message, path included, because the writer cuts what does not fit and
    // the comparison would then fail.
    char text[400];
    kvpanel::TextWriter words(text, sizeof text);
    // The codes are kept as unsigned long because they are above the largest positive HRESULT; the
    // cast gives the negative value COM would return.
    kvpanel::writeCreateFailure(words, static_cast<HRESULT>(c.result), *c.registration);
    EXPECT_STREQ(c.text, text);
  }
  // A GUID in braces takes 38 characters, so 40 bytes leave room for the closing zero.
  char guid[40];
  kvpanel::TextWriter words(guid, sizeof guid);
  // The digits run in order so that a swapped group shows. The first two bytes of the array form
  // the fourth group, 0123, and the other six form the last.
  const GUID sample = {0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
  kvpanel::writeGuid(words, sample);
  EXPECT_STREQ("{01234567-89AB-CDEF-0123-456789ABCDEF}", guid);
}

TEST(Countdown, RunsFifteenSecondsAndSaysHowManyAreLeft) {
  kvpanel::Countdown countdown;
  // Without an argument the countdown takes its default of fifteen seconds.
  countdown.start();
  char text[64];
  countdown.write(text, sizeof text);
  EXPECT_STREQ("Restoring the previous settings in 15 seconds.", text);
  int ticks = 0;
  while (!countdown.tick()) ++ticks;
  // The loop counts only the ticks that returned false, so the one that ended the countdown is not
  // included.
  EXPECT_EQ(14, ticks);  // the fifteenth tick ends it
  EXPECT_EQ(0, countdown.secondsLeft());
  // Starts again after the countdown has run out, now with a length of its own.
  countdown.start(2);
  EXPECT_FALSE(countdown.tick());
  countdown.write(text, sizeof text);
  // One second left takes the singular.
  EXPECT_STREQ("Restoring the previous settings in 1 second.", text);
  EXPECT_TRUE(countdown.tick());
}

}  // namespace
