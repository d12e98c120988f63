// The few file-system operations a machine folder needs, on the host and on
// Windows 95/98 alike (no std::filesystem, whose Windows side needs later
// systems).
#pragma once

#include <string>

namespace kvctl {

// `dir` and `name` joined by one separator.
std::string joinPath(const std::string& dir, const std::string& name);
// Whether a file (or folder) of that path exists.
bool pathExists(const std::string& path);
// Puts `from` in the place of `to`, replacing it; false when that failed.
bool replaceFile(const std::string& from, const std::string& to);
// Makes the folder and any missing parents; false with the reason when one
// cannot be made.
bool makeFolders(const std::string& dir, std::string* reason);

}  // namespace kvctl
