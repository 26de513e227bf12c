#pragma once
// The swatfall command line (CLI11 underneath; nothing of it shows here).
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/driver/AppOptions.hpp"

namespace Engine {

struct CommandLine {
  /// Empty when the run ends here: after --help or --version (status 0) or a usage error
  /// (status 2, one line on the error stream).
  std::optional<AppOptions> options;
  int exitStatus = 0;
};

/// `args` includes the program name first. `extra` are the options game code registered.
CommandLine ParseCommandLine(const std::vector<std::string>& args, const std::vector<OptionSpec>& extra,
                             std::ostream& out, std::ostream& err);

/// "WxH" with both sides whole numbers from 1 to 16384; false otherwise.
bool ParseScreenSize(const std::string& text, int& width, int& height);

/// `content` next to the executable when there is one, else the source tree's.
std::filesystem::path DefaultContentFolder();

}  // namespace Engine
