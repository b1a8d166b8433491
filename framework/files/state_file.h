// The saved-state file: read whole, written atomically (temporary file in the
// same folder, flushed and synced, renamed over the old one, folder synced),
// so a crash or a full disk never leaves a truncated or empty file.
#pragma once

#include <string>

constexpr const char* kStateFileName = ".velkinstate";

// "" when the file is missing or unreadable.
std::string ReadStateFile(const std::string& path);
// False when anything failed; the old file is then untouched.
bool WriteStateFileAtomically(const std::string& path, const std::string& content);
