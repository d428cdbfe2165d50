#pragma once
// Reading the files the game is pointed at (content, the settings file, stored rasters,
// the font): only a regular file is read. A FIFO, device, socket or folder at the path is
// refused at once with its kind named, never opened for a read that could wait for ever
// (a FIFO without a writer) or never end (a device).
//
// Contract:
// - The path is looked at first (following symlinks) and anything but a regular file is
//   refused without being opened; the file is then opened non-blocking and looked at again,
//   so one swapped in between is refused too.
// - ReadRegularFile reads the whole file, at most `maxBytes` (a larger one is refused).
// - Errors are short texts without the path ("it is a FIFO, not a regular file"); the caller
//   names the file in its own message.

#include <cstddef>
#include <cstdio>
#include <string>

namespace platform {

enum class FileRead { kRead, kAbsent, kFailed };

FileRead ReadRegularFile(const std::string& path, size_t maxBytes, std::string* contents,
                         std::string* error);

// The file opened for reading ("rb"), or null (absent, or `error` set when not a regular
// file or not openable). The caller closes it.
std::FILE* OpenRegularFile(const std::string& path, std::string* error);

}  // namespace platform
