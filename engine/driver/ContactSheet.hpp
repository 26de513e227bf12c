#pragma once
// swatfall --contact-sheet MANIFEST: lays screenshots out on one labelled picture, so a review
// sees every screen and dialog of one screen shape at a glance (scripts/screenshots.sh writes
// one sheet per shape into docs/). The manifest is a text file, one entry a line:
//   out PATH            the sheet to write (PNG)
//   title TEXT          the caption along its top
//   shot LABEL PATH     a screenshot and the label under it, in reading order
// Relative paths are taken from the manifest's folder. Exit status 0, or 2 with the file at
// fault named on stderr.
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace Engine {

struct ContactSheetManifest {
  std::filesystem::path out;
  std::string title;
  struct Shot {
    std::string label;
    std::filesystem::path file;
  };
  std::vector<Shot> shots;
};

/// Reads a manifest; false with `*error` naming the line at fault.
bool ReadContactSheetManifest(const std::filesystem::path& file, ContactSheetManifest* manifest,
                              std::string* error);

/// Writes the sheet of `manifest`; false with `*error` naming the picture at fault.
bool WriteContactSheet(const ContactSheetManifest& manifest, std::string* error);

/// The --contact-sheet command: reads, writes, prints the sheet's path; the exit status.
int RunContactSheet(const std::filesystem::path& manifest, std::ostream& out, std::ostream& err);

}  // namespace Engine
