// REGEDIT4 reader and writer: exact text for each value form, and byte-exact
// round trips over every value type and length the library writes.
#include <gtest/gtest.h>

#include "emu/machine.h"
#include "emu/regedit4.h"

namespace {

using emu::Registry;

// Builds registries in memory, writes them as REGEDIT4 text, reads the text back and compares the
// result with literal text, with a second writing or value by value. The usual path is registry,
// text, fresh registry, text again, so a loss on either side shows up as a difference between two
// strings. The reader is also given hand-written text, both well formed and malformed, to fix what
// it accepts and how it words a refusal. The registries are local to their tests, so no order of
// tests matters; the tests share just this key path and the two helpers below.
const char* const kKey = emu::kProductKey;

// Pads with zeros up to the given size: padded("75", 16) is 0x37, 0x35 and 14 zeros. The text must
// not be longer than size, because the copy has no bound of its own.
std::vector<uint8_t> padded(const std::string& text, size_t size) {
  std::vector<uint8_t> data(size, 0);
  std::copy(text.begin(), text.end(), data.begin());
  return data;
}

// Returns the second writing, for the caller to compare with the first. The read is checked with
// EXPECT_TRUE because a fatal assertion can't be used in a function that returns a value.
std::string roundTripped(const Registry& registry) {
  Registry copy;
  std::string error;
  std::string text = emu::writeRegedit4(registry, emu::registryRoots());
  EXPECT_TRUE(emu::readRegedit4(text, copy, &error)) << error << "\n" << text;
  return emu::writeRegedit4(copy, emu::registryRoots());
}

// The form follows from type and bytes together, not from the type alone. Parent keys that were
// made along the way get sections of their own, even without values.
TEST(Regedit4, WritesEachValueForm) {
  Registry registry;
  // The empty name is the key's unnamed value, written as @ without quotes.
  registry.setText(HKEY_LOCAL_MACHINE, kKey, "", "60,75,85");
  registry.setText(HKEY_LOCAL_MACHINE, kKey, "Quote\"Back\\slash", "C:\\WINDOWS \"x\"");
  // Quoted text has no way to show the 14 zeros after "75", so the bytes go out as hex(1), where 1
  // is REG_SZ.
  registry.setValue(HKEY_LOCAL_MACHINE, kKey, "Padded", REG_SZ, padded("75", 16));
  registry.setDword(HKEY_LOCAL_MACHINE, kKey, "Count", 0x4b);
  registry.setBinary(HKEY_LOCAL_MACHINE, kKey, "Bytes", {0x00, 0xff, 0x10});
  // The dword: form stands for a full 32-bit number; two bytes of REG_DWORD need hex(4) to keep
  // their length.
  registry.setValue(HKEY_LOCAL_MACHINE, kKey, "Short", REG_DWORD, {0x01, 0x02});
  registry.createKey(HKEY_DYN_DATA, "Config Manager\\Enum");
  // The third argument is the line end. Without it the writer ends lines with "\r\n".
  EXPECT_EQ(emu::writeRegedit4(registry, emu::registryRoots(), "\n"),
            "REGEDIT4\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\Software]\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Orvanti]\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Orvanti\\Kelvara 2.0]\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Orvanti\\Kelvara 2.0\\KVHal]\n"
            "@=\"60,75,85\"\n"
            "\"Quote\\\"Back\\\\slash\"=\"C:\\\\WINDOWS \\\"x\\\"\"\n"
            "\"Padded\"=hex(1):37,35,00,00,00,00,00,00,00,00,00,00,00,00,00,00\n"
            "\"Count\"=dword:0000004b\n"
            "\"Bytes\"=hex:00,ff,10\n"
            "\"Short\"=hex(4):01,02\n"
            "\n"
            "[HKEY_DYN_DATA\\Config Manager]\n"
            "\n"
            "[HKEY_DYN_DATA\\Config Manager\\Enum]\n"
            "\n");
}

// The values the library writes, at the data lengths it writes them.
TEST(Regedit4, RoundTripsTheLibrarysValuesByteForByte) {
  // The label doubles as the value's name, so labels must differ by more than case, or a later
  // case would overwrite an earlier one.
  struct Case {
    const char* label;
    DWORD type;
    std::vector<uint8_t> data;
  };
  // Since 7 is odd, i * 7 cut to a byte runs through all 256 byte values before repeating, so the
  // 1028 bytes hold each value at least four times. For example, i = 37 gives 259, stored as 3.
  std::vector<uint8_t> lut(1028);
  for (size_t i = 0; i < lut.size(); ++i) lut[i] = static_cast<uint8_t>(i * 7);
  const Case cases[] = {
      {"LastDisplayNode, 255 bytes", REG_SZ, padded("Display\\0000", 255)},
      {"LastRefreshRate, 32 bytes", REG_SZ, padded("75", 32)},
      {"RefreshRate, 16 bytes", REG_SZ, padded("-1", 16)},
      {"RefreshRate reset in fail-safe boot, 2 bytes", REG_SZ, padded("0", 2)},
      {"KVDrvViewportSize, 64 bytes", REG_SZ, padded("vpd0,800,600", 64)},
      {"KVDrv geometry, 128 bytes", REG_SZ, padded("moa0,1,2,3,4", 128)},
      {"text with its terminator", REG_SZ, padded("Reference Monitor 17", 21)},
      {"text without a terminator", REG_SZ, {'7', '5'}},
      {"empty REG_SZ", REG_SZ, {}},
      {"KVDrvLUT, 1028 bytes", REG_BINARY, lut},
      {"empty REG_BINARY", REG_BINARY, {}},
      {"REG_DWORD", REG_DWORD, {0x78, 0x56, 0x34, 0x12}},
      {"REG_NONE", REG_NONE, {0x01}},
  };
  Registry registry;
  for (const Case& c : cases) registry.setValue(HKEY_LOCAL_MACHINE, kKey, c.label, c.type, c.data);
  Registry copy;
  std::string error;
  ASSERT_TRUE(emu::readRegedit4(emu::writeRegedit4(registry, emu::registryRoots()), copy, &error)) << error;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto value = copy.value(HKEY_LOCAL_MACHINE, kKey, c.label);
    // Fatal because the lines below dereference value. It ends the whole test, so the cases after
    // a missing one are not looked at.
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->type, c.type);
    EXPECT_EQ(emu::hexDiff(c.data, value->data), "");
    EXPECT_EQ(value->data.size(), c.data.size());
  }
  // Compares the order as well as the names: reading must put the values back in the order they
  // were set.
  EXPECT_EQ(copy.valueNames(HKEY_LOCAL_MACHINE, kKey), registry.valueNames(HKEY_LOCAL_MACHINE, kKey));
}

TEST(Regedit4, WrapsLongHexDataAndReadsItBack) {
  Registry registry;
  registry.setBinary(HKEY_LOCAL_MACHINE, kKey, "KVDrvLUT", std::vector<uint8_t>(1028, 0xab));
  std::string text = emu::writeRegedit4(registry, emu::registryRoots(), "\n");
  // The loop measures each line without its "\n". Since the text was written with "\n" alone, no
  // "\r" adds to the length.
  size_t longest = 0, start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    longest = std::max(longest, end - start);
  }
  EXPECT_LE(longest, 80u);
  // Proves that wrapping took place and how: a backslash after the comma, then two spaces before
  // the next byte. On one line the 1028 bytes would take 3083 characters.
  EXPECT_NE(text.find(",\\\n  ab,"), std::string::npos);
  EXPECT_EQ(roundTripped(registry), emu::writeRegedit4(registry, emu::registryRoots()));
}

TEST(Regedit4, RoundTripsTheDefaultMachine) {
  // The registry is a reference into the built machine, so the machine must live until both
  // writings are done.
  std::unique_ptr<emu::Machine> machine = emu::defaultMachine().build();
  const Registry& registry = machine->registry();
  EXPECT_EQ(roundTripped(registry), emu::writeRegedit4(registry, emu::registryRoots()));
}

TEST(Regedit4, ReadsCrLfCommentsAndDeletions) {
  Registry registry;
  // Both deletions need something to delete, or the checks for absence would pass without the
  // reader doing anything. Reading changes the registry it is given and does not start from an
  // empty one.
  registry.setText(HKEY_LOCAL_MACHINE, "A\\Gone", "x", "1");
  registry.setText(HKEY_LOCAL_MACHINE, "A", "Old", "1");
  std::string error;
  ASSERT_TRUE(emu::readRegedit4("REGEDIT4\r\n\r\n; a comment\r\n[-HKEY_LOCAL_MACHINE\\A\\Gone]\r\n\r\n"
                                "[hkey_local_machine\\A]\r\n\"Old\"=-\r\n\"New\"=dword:ffffffff\r\n",
                                registry, &error))
      << error;
  EXPECT_FALSE(registry.keyExists(HKEY_LOCAL_MACHINE, "A\\Gone"));
  EXPECT_FALSE(registry.valueExists(HKEY_LOCAL_MACHINE, "A", "Old"));
  EXPECT_EQ(registry.value(HKEY_LOCAL_MACHINE, "A", "New")->dword(), 0xffffffffu);
}

TEST(Regedit4, RefusesMalformedTextWithTheLine) {
  struct Case {
    const char* label;
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"no header", "[HKEY_LOCAL_MACHINE\\A]\n", "line 1: the first line must be REGEDIT4"},
      {"unknown root", "REGEDIT4\n\n[HKEY_NOWHERE\\A]\n", "line 3: unknown root key in [HKEY_NOWHERE\\A]"},
      {"value before a section", "REGEDIT4\n\"x\"=\"1\"\n", "line 2: value outside a section"},
      {"bad hex", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=hex:0g\n", "line 3: malformed hex bytes"},
      {"long dword", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=dword:123456789\n",
       "line 3: dword: needs 1 to 8 hex digits"},
      {"open quote", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x=\"1\n", "line 3: '=' expected after the value name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Registry registry;
    std::string error;
    EXPECT_FALSE(emu::readRegedit4(c.text, registry, &error));
    EXPECT_EQ(error, c.error);
  }
}

// A registry of thousands of keys, each with text, dword and wrapped hex
// values, written, read and written again gives the same text; every value
// reads back with its bytes, and the keys in their order.
TEST(Regedit4, RoundTripsALargeRegistryByteForByte) {
  Registry registry;
  const int count = 3000;
  for (int i = 0; i < count; ++i) {
    // 7 and 3000 have no common factor, so each key number comes up once, but out of numeric
    // order: i = 1 makes App7 and i = 429 makes App3. A writer or reader that sorted the keys
    // would fail the subkeys check.
    std::string key = "Software\\Other\\App" + std::to_string((i * 7) % count);
    registry.setText(HKEY_LOCAL_MACHINE, key, "Name", "some text \"value\" \\ " + std::to_string(i));
    // Unsigned arithmetic wraps at 32 bits, so the values spread over the whole range: i = 2 gives
    // 1013904226.
    registry.setDword(HKEY_LOCAL_MACHINE, key, "Number", static_cast<DWORD>(i * 2654435761u));
    registry.setBinary(HKEY_LOCAL_MACHINE, key, "Data", std::vector<uint8_t>(200, static_cast<uint8_t>(i)));
    registry.setValue(HKEY_LOCAL_MACHINE, key, "", REG_SZ, padded(std::to_string(i), 16));
  }
  std::string text = emu::writeRegedit4(registry, emu::registryRoots());
  Registry copy;
  std::string error;
  ASSERT_TRUE(emu::readRegedit4(text, copy, &error)) << error;
  EXPECT_EQ(emu::writeRegedit4(copy, emu::registryRoots()), text);
  EXPECT_EQ(copy.subkeys(HKEY_LOCAL_MACHINE, "Software\\Other"), registry.subkeys(HKEY_LOCAL_MACHINE, "Software\\Other"));
  // Samples 31 keys, 0 to 2910, with a spelling unlike the written one, so the lookups also have
  // to ignore case.
  for (int i = 0; i < count; i += 97) {
    std::string key = "SOFTWARE\\other\\app" + std::to_string(i);
    SCOPED_TRACE(key);
    for (const char* name : {"Name", "Number", "Data", ""}) {
      auto read = copy.value(HKEY_LOCAL_MACHINE, key, name);
      auto written = registry.value(HKEY_LOCAL_MACHINE, key, name);
      ASSERT_TRUE(read && written);
      EXPECT_EQ(read->type, written->type);
      EXPECT_EQ(emu::hexDiff(written->data, read->data), "");
    }
  }
}

// What a command does not touch is written back as it stood, also when it
// is not how this writer would put it; what it changes is written anew.
TEST(Regedit4, WritesUntouchedValuesAsTheyStood) {
  // "Long" runs to 103 characters, which this writer would have wrapped; "Upper" has capitals it
  // would not use, and "Wrapped" has uneven indents. They come back unchanged only if the source
  // text is kept beside the parsed value.
  const std::string text =
      "REGEDIT4\r\n\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\A]\r\n"
      "\"Long\"=hex:01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,17,18,19,1a,1b,1c,1d,1e,1f\r\n"
      "\"Upper\"=DWORD:0000ABCD\r\n"
      "\"Wrapped\"=hex(2):41,42,\\\r\n"
      "      43,\\\r\n"
      "   00\r\n"
      "\"Text\"=\"a \\\"b\\\" \\\\ c\"\r\n"
      "\"Changed\"=dword:00000001\r\n"
      "\r\n";
  Registry registry;
  std::string error;
  ASSERT_TRUE(emu::readRegedit4(text, registry, &error)) << error;
  // The first 12 characters are REGEDIT4 and two CRLF pairs. The expected text repeats them and
  // adds a section for the parent key Software, which the input did not name but reading created.
  EXPECT_EQ(emu::writeRegedit4(registry, emu::registryRoots()),
            "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software]\r\n\r\n" + text.substr(12));

  const char* const key = "Software\\A";
  EXPECT_EQ(registry.value(HKEY_LOCAL_MACHINE, key, "Long")->data.size(), 31u);
  EXPECT_EQ(registry.value(HKEY_LOCAL_MACHINE, key, "Long")->data[30], 0x1f);
  EXPECT_EQ(registry.value(HKEY_LOCAL_MACHINE, key, "upper")->dword(), 0xabcdu);
  auto wrapped = registry.value(HKEY_LOCAL_MACHINE, key, "Wrapped");
  EXPECT_EQ(wrapped->type, static_cast<DWORD>(REG_EXPAND_SZ));
  EXPECT_EQ(wrapped->data, (std::vector<uint8_t>{'A', 'B', 'C', 0}));
  // Nine characters after unescaping, plus the terminator.
  EXPECT_EQ(registry.value(HKEY_LOCAL_MACHINE, key, "Text")->data.size(), 10u);
  EXPECT_EQ(registry.text(HKEY_LOCAL_MACHINE, key, "Text"), "a \"b\" \\ c");

  // Setting one value must drop the kept text of that value alone. The sections are then written
  // without a header or parent sections, and the kept continuation lines take the requested "\n"
  // in place of the "\r\n" they were read with.
  registry.setDword(HKEY_LOCAL_MACHINE, key, "Changed", 2);
  EXPECT_EQ(emu::writeRegedit4Sections(registry, HKEY_LOCAL_MACHINE, key, "\n"),
            "[HKEY_LOCAL_MACHINE\\Software\\A]\n"
            "\"Long\"=hex:01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,17,18,19,1a,1b,1c,1d,1e,1f\n"
            "\"Upper\"=DWORD:0000ABCD\n"
            "\"Wrapped\"=hex(2):41,42,\\\n"
            "      43,\\\n"
            "   00\n"
            "\"Text\"=\"a \\\"b\\\" \\\\ c\"\n"
            "\"Changed\"=dword:00000002\n"
            "\n");
}

// A value named across a continuation line still reads.
TEST(Regedit4, ReadsANameThatWrapsOntoTheNextLine) {
  Registry registry;
  std::string error;
  // The backslash, the line break and the leading spaces of the next line drop out, so Na and me
  // join to Name. When written back, the value takes the writer's own form on one line.
  ASSERT_TRUE(emu::readRegedit4("REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"Na\\\n  me\"=hex:01,\\\n  02\n", registry, &error))
      << error;
  EXPECT_EQ(registry.value(HKEY_LOCAL_MACHINE, "A", "Name")->data, (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(emu::writeRegedit4Sections(registry, HKEY_LOCAL_MACHINE, "A", "\n"),
            "[HKEY_LOCAL_MACHINE\\A]\n\"Name\"=hex:01,02\n\n");
}

}  // namespace
