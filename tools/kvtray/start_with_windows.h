// "Start with Windows": the tray's value under the current user's Run key,
// the program's own path in quotes.
#pragma once

namespace kvtray {

extern const char kRunKey[];
extern const char kRunValue[];

bool startsWithWindows();
// Writes or deletes the value; true when the key ends up as asked.
bool setStartWithWindows(bool start);

}  // namespace kvtray
