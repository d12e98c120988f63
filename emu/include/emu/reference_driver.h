// The reference display driver: a simulated driver that speaks KVHAL's
// private escape protocol from its own state, for the emulated machine and
// for the Wine suite (which compiles it into a Windows test program, so it
// depends on nothing but the C++ standard library and display_driver.h).
//
// It reads and writes packets at the protocol's byte offsets with its own
// little-endian helpers, independent of the library's, so that a layout
// fault on either side shows up in the tests.
//
// Conventions:
// - The request is read from `in`, the reply written to `out` (the library
//   passes one buffer as both). Only the status dword and the reply fields
//   are written; command and tag stay as the sender left them.
// - A command is answered only when both declared sizes reach its packet
//   size; otherwise the buffer is left alone. Command 1 is the exception: as
//   a real driver of this protocol does, it writes its 20-byte reply whenever
//   the command dword itself lies inside the declared input (the probe
//   declares 4 bytes for a 20-byte packet).
// - escape() returns 1 when it wrote into the buffer, 0 when it left it
//   alone (unknown escape number, unknown or unanswered command, short
//   sizes, wrong tag under checkTags, null buffer).
// - Set commands change the driver's state only when they answer
//   kStatusOk; a status override to anything else is a refusal.
#pragma once

#include <stdint.h>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "emu/display_driver.h"

namespace emu {

// The identification number that a driver of this escape interface answers
// at offset 12 of its command-1 reply (the bytes "KHAL"). KVHAL accepts a
// driver only when it reads exactly this value; the library keeps its own
// copy, and a test checks that the two agree.
constexpr uint32_t kDriverInterfaceId = 0x4C41484B;

class ReferenceDriver : public DisplayDriver {
 public:
  static constexpr uint32_t kStatusOk = 0x8000;
  static constexpr int kEscape8889 = 8889;
  static constexpr int kEscape8888 = 8888;
  static constexpr uint32_t kDefaultCommandCount = 26;

  // One record of a mode table ("vwp0", "crs0").
  struct ModeRecord {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t depth = 0;    // bits per pixel
    uint8_t refresh = 0;  // hertz
  };

  // At most 256 records are written; the count field carries reportedCount
  // when set (which may exceed 256, or disagree with the records), otherwise
  // the number of records.
  struct ModeTable {
    std::vector<ModeRecord> records;
    std::optional<uint32_t> reportedCount;
  };

  // The mode a "vwp0" request carried.
  struct ViewportModeRequest {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t depth = 0;
    uint8_t refresh = 0;
  };

  // One monitor adjustment pair with its own four info dwords. info[i] is
  // the reply dword at offset 20 + 4 * i, in packet order.
  struct AdjustPair {
    int32_t first = 0;
    int32_t second = 0;
    uint32_t info[4] = {0, 0, 0, 0};
  };

  // The "ver0" reply fields. A text is copied up to its field's width and
  // terminated when it is shorter than the field: a text of exactly the
  // field's width fills it without a terminator, a longer one is cut.
  struct DriverFacts {
    uint32_t value1 = 4;          // DriverValue1, offset 12
    uint32_t value2 = 10;         // DriverValue2, offset 16
    std::string text1 = "Reference Display";       // DriverText1, 20, 256
    std::string text2 = "1.00";                    // DriverText2, 276, 256
    uint32_t sizeMegabytes = 4;                    // SizeMegabytes, 532
    std::string text3 = "Reference display chip";  // DriverText3, 536, 260
    std::string file2 = "REFDRV.VXD";              // DriverFile2, 796, 260
    std::string file1 = "REFDRV.DRV";              // DriverFile1, 1056, 256
    std::string description = "Reference Display Adapter";  // 1312, 256
    std::string registryNode = "Display\\0000";             // 1568, 256
  };

  // One call the driver received. command is 0 when the declared input did
  // not hold the command dword.
  struct EscapeCall {
    int escapeNumber = 0;
    uint32_t command = 0;
    int inSize = 0;
    int outSize = 0;
    bool answered = false;  // the driver wrote into the buffer
  };

  ReferenceDriver();

  // --- Configuration -------------------------------------------------------
  // The escape number answered: 8889 or 8888; 0 answers no escape at all.
  int escapeNumber = kEscape8889;
  uint32_t interfaceId = kDriverInterfaceId;     // own0 offset 12
  uint32_t commandCount = kDefaultCommandCount;  // own0 offset 16
  // The command-2 map bytes, written from offset 8 (zeros after them, up to
  // the declared size). Unset: defaultCapabilityMap().
  std::optional<std::vector<uint8_t>> capabilityMap;
  // When set, a tagged command whose tag is not its own is left unanswered.
  // Off by default: the driver does not look at tags.
  bool checkTags = false;
  DriverFacts facts;
  ModeTable modeTable;                    // "vwp0"; also "crs0" when...
  std::optional<ModeTable> crsModeTable;  // ...this is unset

  // --- State (tests may set and read it) -----------------------------------
  DisplayMode currentMode;       // from modeChanged()
  uint8_t refreshInEffect = 60;  // "res0" offset 25
  uint32_t viewportWidth = 0;    // commands 10/11
  uint32_t viewportHeight = 0;
  uint32_t originFirst = 0;      // commands 8/9
  uint32_t originSecond = 0;
  AdjustPair adjustA;            // commands 14/15
  AdjustPair adjustB;            // commands 16/17
  // 256 entries of 4 bytes as "gam0" carries them; byte 3 is always 0.
  // Starts as the identity ramp.
  std::array<uint8_t, 1024> gammaTable;
  std::optional<ViewportModeRequest> lastViewportModeRequest;
  std::vector<EscapeCall> log;

  // --- Per-command answers (command numbers as on the wire) ----------------
  // Back to the protocol answer.
  void answerNormally(uint32_t command);
  // The command is not answered: buffer untouched.
  void leaveUnanswered(uint32_t command);
  // The normal reply fields, with this status dword (no state change unless
  // it is kStatusOk).
  void answerWithStatus(uint32_t command, uint32_t status);
  // These bytes copied from offset 0, bounded by the declared output size
  // (for command 1 by 20 bytes or the declared size, whichever is larger);
  // no size rule, no state change.
  void answerWithBytes(uint32_t command, std::vector<uint8_t> bytes);

  // Whether the protocol answer of this driver covers the command:
  // 1, 2, 3, 4, 8 to 17, 24 and 26.
  static bool implements(uint32_t command);
  // One bit per implemented command up to commandCount (bit (n-1) mod 8 of
  // byte (n-1) div 8), in (commandCount + 7) / 8 bytes. Per-command
  // overrides do not change it.
  std::vector<uint8_t> defaultCapabilityMap() const;

  // DisplayDriver
  int escape(int escapeNumber, int inSize, const void* in, int outSize, void* out) override;
  // Records the mode and its refresh rate in effect (capped at 255); a new
  // width or height also resets the viewport to the mode's size, as a mode
  // set does on the hardware.
  void modeChanged(const DisplayMode& mode) override;
  std::shared_ptr<DisplayDriver> clone() const override;

 private:
  struct Answer {
    enum Kind { kUnanswered, kStatus, kBytes } kind = kUnanswered;
    uint32_t status = 0;
    std::vector<uint8_t> bytes;
  };

  bool answer(uint32_t command, int inSize, const uint8_t* in, int outSize, uint8_t* out);
  void reply(uint32_t command, const uint8_t* in, int outSize, uint8_t* out, bool commit);
  void replyCapabilityMap(int outSize, uint8_t* out) const;
  void replyDriverFacts(uint8_t* out) const;
  void replyModeTable(const ModeTable& table, uint32_t countOffset, uint8_t* out) const;
  void replyGamma(uint8_t* out) const;
  void storeGamma(const uint8_t* in);

  std::map<uint32_t, Answer> answers_;
};

}  // namespace emu
