#pragma once
// Durable writes of whole files, for the stores that replace a file atomically (write a
// temp file, WriteAndSync it, rename it over the old one, SyncFolder the folder): the
// settings store and the kept replays.
//
// Each returns an error text naming the step and the path, empty on success.

#include <filesystem>
#include <string>

namespace platform {

// Creates or truncates `path` (never through a symlink planted there) and writes `bytes`
// whole, then fsyncs and closes it; a delayed write error reported by close counts too.
std::string WriteAndSync(const std::filesystem::path& path, const std::string& bytes);

// Makes a rename inside `folder` durable. A file system that cannot sync folders
// (EINVAL) counts as success: the rename is then as durable as it gets.
std::string SyncFolder(const std::filesystem::path& folder);

}  // namespace platform
