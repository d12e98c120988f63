// The handles the emulated functions hand out, counted by kind.
#pragma once

namespace emu {

enum class HandleKind { RegistryKey, DeviceContext, GlobalBlock, TaskMemory, FindHandle };
const char* handleKindName(HandleKind kind);

struct OpenHandleCounts {
  int registryKeys = 0;    // RegOpenKey*/RegCreateKey* results (not the predefined roots)
  int deviceContexts = 0;  // CreateDCA
  int globalBlocks = 0;    // GlobalAlloc
  int taskMemory = 0;      // CoTaskMemAlloc, StringFromCLSID
  int findHandles = 0;     // FindFirstFileA
  int total() const { return registryKeys + deviceContexts + globalBlocks + taskMemory + findHandles; }
};

}  // namespace emu
