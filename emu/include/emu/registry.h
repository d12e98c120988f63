// The emulated registry as tests see it: a tree of keys under the predefined
// roots, each key holding values of exactly the bytes stored.
#pragma once

#include <stdint.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "emu/platform.h"

namespace emu {

struct RegistryValue {
  DWORD type = REG_NONE;
  std::vector<uint8_t> data;  // exactly the stored bytes
  // The data read as 8-bit text, up to the first NUL or the end of the data.
  std::string text() const;
  // The first four bytes little-endian (0 when shorter).
  DWORD dword() const;
};

// The registry tree. Paths are relative to a predefined root (HKEY_CLASSES_ROOT,
// HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_CONFIG,
// HKEY_DYN_DATA), components separated by '\'; "" is the root itself. Key and
// value names compare case-insensitively and keep the spelling they were
// created with. Value name "" is the key's unnamed default value. Subkeys and
// values enumerate in creation order.
//
// These helpers are for tests: they are not traced, never fail by fault
// injection, and open no handles.
//
// A copy is a separate registry with the same keys and values; copying
// costs a few allocations whatever the size (the tree lives in flat arrays),
// and assigning over a registry of about the same size reuses its storage, so
// a machine's registry can be kept and put back cheaply.
class Registry {
 public:
  Registry();
  ~Registry();
  Registry(const Registry& other);
  Registry& operator=(const Registry& other);

  // Creates the key and any missing keys on its path.
  void createKey(HKEY root, const std::string& path);
  // Deletes the key with all its subkeys; false when it does not exist.
  bool deleteKey(HKEY root, const std::string& path);
  bool keyExists(HKEY root, const std::string& path) const;
  // Names of the direct subkeys, in creation order (empty when the key is missing).
  std::vector<std::string> subkeys(HKEY root, const std::string& path) const;
  // Names of the key's values, in creation order ("" for the default value).
  std::vector<std::string> valueNames(HKEY root, const std::string& path) const;

  // Stores a value (creating the key path). `data` is stored exactly.
  void setValue(HKEY root, const std::string& path, const std::string& name, DWORD type,
                std::vector<uint8_t> data);
  // REG_SZ holding `text` and its terminator (data length text.size() + 1).
  void setText(HKEY root, const std::string& path, const std::string& name, const std::string& text);
  // REG_DWORD, 4 bytes little-endian.
  void setDword(HKEY root, const std::string& path, const std::string& name, DWORD value);
  // REG_BINARY.
  void setBinary(HKEY root, const std::string& path, const std::string& name,
                 std::vector<uint8_t> data);
  bool deleteValue(HKEY root, const std::string& path, const std::string& name);

  std::optional<RegistryValue> value(HKEY root, const std::string& path, const std::string& name) const;
  bool valueExists(HKEY root, const std::string& path, const std::string& name) const;
  // The value read as text (RegistryValue::text), or nullopt when missing.
  std::optional<std::string> text(HKEY root, const std::string& path, const std::string& name) const;

  // A readable listing of the key and everything below it, one line per key
  // and value, for failure messages.
  std::string dump(HKEY root, const std::string& path = "") const;

  struct Impl;
  Impl& impl() { return *impl_; }
  const Impl& impl() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace emu
