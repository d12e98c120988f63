// The private escape channel to the display driver: the packet header every
// command shares, the command numbers and tags, EscapeChannel, EscapeKind and
// the capability test.
#pragma once

#include "driver/device_state.h"
#include "kvhal.h"
#include "platform.h"

// Escape numbers the driver may answer; Open tries 8889 first.
const DWORD ESCAPE_NUMBER_8889 = 8889;
const DWORD ESCAPE_NUMBER_8888 = 8888;

// Status dword of a reply the driver carried out.
const DWORD ESCAPE_STATUS_OK = 0x8000;

// The identification number a driver of this escape interface answers in its
// "own0" reply (the same value on both sides of the channel).
const DWORD DRIVER_INTERFACE_ID = 0x4C41484B;

// Header offsets of every EscapePacket.
const DWORD PACKET_COMMAND_OFFSET = 0;
const DWORD PACKET_STATUS_OFFSET = 4;
const DWORD PACKET_TAG_OFFSET = 8;
const DWORD PACKET_PAYLOAD_OFFSET = 12;

// Command numbers.
enum EscapeCommand : DWORD {
  CMD_IDENTIFY = 1,
  CMD_CAPABILITIES = 2,
  CMD_DRIVER_INFO = 3,
  CMD_MODE_TABLE = 4,
  CMD_GET_VIEWPORT_ORIGIN = 8,
  CMD_SET_VIEWPORT_ORIGIN = 9,
  CMD_GET_VIEWPORT_SIZE = 10,
  CMD_SET_VIEWPORT_SIZE = 11,
  CMD_GET_GAMMA = 12,
  CMD_SET_GAMMA = 13,
  CMD_GET_ADJUST_A = 14,
  CMD_SET_ADJUST_A = 15,
  CMD_GET_ADJUST_B = 16,
  CMD_SET_ADJUST_B = 17,
  CMD_CURRENT_RESOLUTION = 24,
  CMD_VIEWPORT_MODE_TABLE = 26,
};

// Tags: four ASCII characters in text order, read as a little-endian dword.
const DWORD TAG_OWN0 = 0x306E776F;
const DWORD TAG_VER0 = 0x30726576;
const DWORD TAG_RES0 = 0x30736572;
const DWORD TAG_VWP0 = 0x30707776;
const DWORD TAG_VPD0 = 0x30647076;
const DWORD TAG_CRS0 = 0x30737263;
const DWORD TAG_MOA0 = 0x30616F6D;
const DWORD TAG_GAM0 = 0x306D6167;

// Sends `buffer` (declared as `size` bytes, in and out) to the device
// `deviceName` (a DeviceName), on a fresh device context, with
// `escapeNumber`. Nothing the system answers is examined: the reply's status
// dword is the only judge. Escape number 0 (no driver chosen) sends nothing
// and makes no context, so the status stays as the caller left it.
void EscapeChannel(const CHAR* deviceName, DWORD escapeNumber, BYTE* buffer, DWORD size);

// 1 (ESC_KIND_8888) for 8888, 2 (ESC_KIND_8889) for 8889, else 0.
int EscapeKind(const DeviceState* device);

// Whether the driver's capability map marks `command` as supported.
bool isCommandSupported(const DeviceState* device, DWORD command);

// Clears `size` bytes of `packet` and writes the command and the tag.
void beginPacket(BYTE* packet, DWORD size, DWORD command, DWORD tag);

// Sends a packet to the device with its escape number; true when the driver
// carried it out (status ESCAPE_STATUS_OK).
bool sendPacket(const DeviceState* device, BYTE* packet, DWORD size);

bool replyIsOk(const BYTE* packet);
