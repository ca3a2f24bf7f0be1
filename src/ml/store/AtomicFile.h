#pragma once
// Replaces a file as a whole: the bytes go to a temporary file beside it,
// reach the disk, and the temporary file is renamed over the old one. A crash,
// a full disk or a power cut at any moment leaves either the old or the new
// file, never a cut one.
#include <string>
#include <string_view>

// False when anything failed; the old file is then untouched.
bool writeFileAtomically(const std::string& path, std::string_view bytes);
