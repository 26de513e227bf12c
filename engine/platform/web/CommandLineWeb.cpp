// The page's command line. A browser starts the game with no arguments, so the desktop's parser
// (CLI11) and the tools only it can start (the layout check, the balance runs, level pictures,
// contact sheets) stay out of the page (cmake/Web.cmake): the game starts with its defaults, its
// content where the page's data package puts it and its store in the page's persisted folder.
#ifdef __EMSCRIPTEN__

#include <ostream>
#include <utility>

#include "engine/driver/CommandLine.hpp"
#include "engine/driver/LayoutCheck.hpp"
#include "engine/platform/Application.hpp"

namespace Engine {

namespace {

/// Where `--preload-file` puts the content in the page's file system.
constexpr const char* kPageContent = "/content";

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args, const std::vector<OptionSpec>&,
                             std::ostream&, std::ostream& err) {
  if (args.size() > 1) {
    err << "swatfall: the web page takes no command line, got \"" << args[1] << "\"\n";
    return {std::nullopt, 2};
  }
  AppOptions options;
  options.content = kPageContent;
  options.dataDir = Application::DefaultDataFolder();
  if (options.dataDir.empty()) {
    err << "swatfall: the page has no folder to keep preferences in\n";
    return {std::nullopt, 2};
  }
  return {std::move(options), 0};
}

int LayoutCheck::Run(const AppOptions&, std::ostream&, std::ostream& err) {
  err << "swatfall: the layout check runs in the desktop build (swatfall --check-layout)\n";
  return 2;
}

}  // namespace Engine

#endif
