#pragma once
// Files the program is asked to write (a screenshot, a report): whole or not at all. The bytes
// go to a temporary name beside the file, are flushed to the disk and checked (all there, not
// empty), and only then take the file's name, so a full disk never leaves a cut-short or empty
// file behind under that name. A target that is not a regular file (a device such as /dev/null
// or /dev/full, a pipe) is written in place, and every error of writing and flushing counts.
#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

/// Writes `bytes` to `file` as above; false with `error` naming the file and the reason.
bool WriteOutputFile(const std::filesystem::path& file, std::string_view bytes, std::string* error);

}  // namespace Engine
