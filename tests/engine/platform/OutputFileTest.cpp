// Files the program is asked to write come out whole or not at all, and a failure says which
// file and why: a device that takes no bytes, a folder that is not there, a full disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/driver/DriverTestSupport.hpp"
#include "engine/platform/OutputFile.hpp"
#include "support/SmallDisk.hpp"

namespace Engine {
namespace {

using DriverTestSupport::TempDir;
namespace fs = std::filesystem;

// A file that cannot be opened reads as empty text, which equals none of the texts expected below.
std::string Text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Directory order is unspecified, so the names are sorted to compare with a fixed list.
std::vector<fs::path> Listing(const fs::path& folder) {
  std::vector<fs::path> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(OutputFile, WritesTheBytesUnderTheNameAndLeavesNothingElse) {
  TempDir dir("output");
  std::string error;
  ASSERT_TRUE(WriteOutputFile(dir.path / "shot.png", "first", &error)) << error;
  ASSERT_TRUE(WriteOutputFile(dir.path / "shot.png", "second, longer", &error)) << error;
  EXPECT_EQ(Text(dir.path / "shot.png"), "second, longer");
  // Writing to a link has to reach its target. Renaming a finished file onto the link's own name
  // would replace the link and leave shot.png as it was.
  fs::create_symlink(dir.path / "shot.png", dir.path / "link.png");
  ASSERT_TRUE(WriteOutputFile(dir.path / "link.png", "through the link", &error)) << error;
  EXPECT_TRUE(fs::is_symlink(dir.path / "link.png"));
  EXPECT_EQ(Text(dir.path / "shot.png"), "through the link");
  EXPECT_EQ(Listing(dir.path), (std::vector<fs::path>{"link.png", "shot.png"})) << "no temporary file stays";
}

TEST(OutputFile, AFailureNamesTheFileAndTheReason) {
  TempDir dir("output");
  // `says` is only a part of the message, as the temporary folder's path differs from run to run.
  const struct {
    fs::path file;
    std::string says;
  } cases[] = {
      {"/dev/full", "cannot write /dev/full: No space left on device"},
      {dir.path / "no such folder" / "shot.png", "no such folder"},
      {dir.path / "empty.png", "nothing to write"},
  };
  for (const auto& c : cases) {
    std::string error;
    // Only empty.png is given no bytes; the other cases must fail because of their path.
    EXPECT_FALSE(WriteOutputFile(c.file, c.file == dir.path / "empty.png" ? "" : "bytes", &error)) << c.file;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  std::string error;
  EXPECT_TRUE(WriteOutputFile("/dev/null", "bytes", &error)) << "a device that takes them: " << error;
  // Covers the failures above too: no partial file, no empty.png, and the missing folder was not
  // created.
  EXPECT_TRUE(fs::is_empty(dir.path));
}

TEST(OutputFile, AFullDiskLeavesTheOldFileOrNoneAndNoEmptyOne) {
  TempDir dir("output");
  SmallDisk::Run(dir.path / "disk", [&] {
    const fs::path disk = dir.path / "disk";
    std::string error;
    // The old picture has to be written while there is still room; after Fill, 70,000 bytes no
    // longer fit.
    ASSERT_TRUE(WriteOutputFile(disk / "old.png", "the old picture", &error)) << error;
    SmallDisk::Fill(disk, "filler");
    const std::string big(70000, 'p');
    EXPECT_FALSE(WriteOutputFile(disk / "old.png", big, &error));
    EXPECT_NE(error.find("old.png: No space left on device"), std::string::npos) << error;
    // The old text survives only if the new bytes never go straight into the old file.
    EXPECT_EQ(Text(disk / "old.png"), "the old picture");
    EXPECT_FALSE(WriteOutputFile(disk / "new.png", big, &error));
    EXPECT_FALSE(fs::exists(disk / "new.png"));
    // The filler files come from Fill; a leftover temporary file or an empty new.png would show up
    // in this list.
    EXPECT_EQ(Listing(disk), (std::vector<fs::path>{"filler", "filler-tail", "old.png"}));
  });
}

}  // namespace
}  // namespace Engine
