#pragma once
// Where tests, benchmarks and fuzz targets find the source tree's files and the game they start.
// The build writes the paths into one generated source (cmake/BuildPaths.cmake), so no other
// compile carries them.
#include <string>
#include <string_view>

namespace TestPaths {

/// tests/data of the source tree.
const char* Data();
/// `sub` (starting with '/') under tests/data.
inline std::string Data(std::string_view sub) { return std::string(Data()).append(sub); }
/// The shipped content folder of the source tree.
const char* Content();
/// `sub` (starting with '/') under the shipped content folder.
inline std::string Content(std::string_view sub) { return std::string(Content()).append(sub); }
/// The built swatfall executable.
const char* Game();
/// Where the frame floor program is built (bench/floor/frame_floor.c); absent without benchmarks.
const char* FrameFloor();

}  // namespace TestPaths
