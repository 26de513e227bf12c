#pragma once
// A new empty folder for a tool's throwaway files (the data folders of the runs it plays).
#include <filesystem>
#include <string>

namespace Engine {

/// A folder named `prefix` and a random number, made in the system's folder for temporary
/// files; empty with `*error` when none can be made. The caller removes it.
std::filesystem::path MakeScratchFolder(const std::string& prefix, std::string* error);

}  // namespace Engine
