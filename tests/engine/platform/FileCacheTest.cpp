// The on-disk cache of made work: private files, whole-file checks, and the size limits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "engine/platform/DiskSpace.hpp"
#include "engine/platform/FileBytes.hpp"
#include "engine/platform/FileCache.hpp"

namespace Engine {
namespace {

// Marks what kind of entry this cache holds. A cache opened on the same folder with another kind
// must not read these files.
constexpr std::array<char, 8> kKind = {'T', 'E', 'S', 'T', 'K', 'I', 'N', 'D'};

// Gives each test a folder of its own. Only root_ is made here: the cache folder "made" below it
// is left for the cache to create, or for a test to occupy with something else.
class FileCacheTest : public testing::Test {
 protected:
  FileCacheTest() {
    // The process id keeps test programs that run at once apart; the counter keeps apart the tests
    // within one process.
    static int counter = 0;
    root_ = std::filesystem::temp_directory_path() /
            ("swatfall-filecache-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(root_);
  }
  ~FileCacheTest() override { std::filesystem::remove_all(root_); }

  // Limits are a number of files, then a number of bytes: {5, 1u << 20} allows five files and 1
  // MiB.
  FileCache Cache(FileCache::Limits limits = {}) const { return FileCache(root_ / "made", kKind, limits); }

  /// The payload under `key` if it reads back whole, with its meta word; empty otherwise.
  static std::vector<char> ReadBack(const FileCache& cache, std::uint64_t key,
                                    std::uint64_t* meta = nullptr) {
    std::vector<char> out;
    // The callback gets the meta word and the payload size and answers with the place for the
    // bytes. `out` must not be resized again before Read returns, as that could move its storage.
    const bool ok = cache.Read(key, [&](std::uint64_t m, std::uint64_t size) -> void* {
      if (meta) *meta = m;
      // A size above 1 MiB is refused with a null pointer, so a wrong size in a damaged file
      // cannot ask for a huge allocation.
      if (size > 1u << 20) return nullptr;
      out.resize(size);
      return out.data();
    });
    // `out` may already have its size when Read fails, so the result decides, not the vector. An
    // empty payload would look like a failure here, hence the non-empty payloads in the tests.
    return ok ? out : std::vector<char>{};
  }

  std::filesystem::path root_;
};

using FileBytes::Mode;
using FileBytes::Overwrite;
const auto Bytes = FileBytes::Read;

// Works on one key throughout: each step changes what lies under that entry's name and then asks
// the same cache for it.
TEST_F(FileCacheTest, StoresPrivatelyAndReadsBackOnlyWholeMatchingFiles) {
  const FileCache cache = Cache();
  const std::vector<char> payload(1000, 'a');
  const std::uint64_t key = 42;
  EXPECT_TRUE(ReadBack(cache, key).empty());
  ASSERT_TRUE(cache.Write(key, 7, payload.data(), payload.size()));
  EXPECT_EQ(Mode(cache.folder()), 0700);
  EXPECT_EQ(Mode(cache.FileFor(key)), 0600);
  std::uint64_t meta = 0;
  EXPECT_EQ(ReadBack(cache, key, &meta), payload);
  EXPECT_EQ(meta, 7u);
  // A default-made directory iterator is the end, so the distance is the number of files in the
  // folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cache.folder()), {}), 1) << "no temporary left";

  // Each of these must read as "not cached", never as other bytes.
  const std::vector<char> good = Bytes(cache.FileFor(key));
  // With 1,000 bytes of payload the file has 1,040, so the flipped byte at 520 lies in the
  // payload, 40 bytes leave a header with nothing after it, and 20 leave half of one.
  const struct {
    const char* what;
    std::function<void(std::vector<char>&)> damage;
  } cases[] = {
      {"a flipped payload bit", [](std::vector<char>& b) { b[b.size() / 2] ^= 0x10; }},
      {"a flipped bit in the last bytes", [](std::vector<char>& b) { b.back() ^= 0x01; }},
      {"cut short", [](std::vector<char>& b) { b.resize(b.size() - 2); }},
      {"one byte more", [](std::vector<char>& b) { b.push_back(0); }},
      {"another kind", [](std::vector<char>& b) { b[0] = 'X'; }},
      {"only a header", [](std::vector<char>& b) { b.resize(40); }},
      {"half a header", [](std::vector<char>& b) { b.resize(20); }},
      {"empty", [](std::vector<char>& b) { b.clear(); }},
  };
  for (const auto& c : cases) {
    // Starts from the good bytes each time, so that one damage is tested at a time.
    std::vector<char> bad = good;
    c.damage(bad);
    Overwrite(cache.FileFor(key), bad);
    EXPECT_TRUE(ReadBack(cache, key).empty()) << c.what;
  }
  // The good file has to be back first, or the refusals below would pass because of the last
  // damage.
  Overwrite(cache.FileFor(key), good);
  EXPECT_FALSE(cache.Read(key, [](std::uint64_t, std::uint64_t) { return nullptr; })) << "storage refused";
  EXPECT_TRUE(ReadBack(FileCache(cache.folder(), {'O', 'T', 'H', 'E', 'R', 'K', 'N', 'D'}, {}), key).empty())
      << "another kind of cache in the same folder";
  // The copy is whole and of the right kind; only the key in its name differs, so the contents
  // must be tied to the key as well.
  std::filesystem::copy_file(cache.FileFor(key), cache.FileFor(key + 1));
  EXPECT_TRUE(ReadBack(cache, key + 1).empty()) << "a file under another key's name";
  std::filesystem::remove(cache.FileFor(key));
  // The link's target holds the good bytes of `key`, so following it would succeed.
  std::filesystem::create_symlink(cache.FileFor(key + 1), cache.FileFor(key));
  EXPECT_TRUE(ReadBack(cache, key).empty()) << "links are not followed";

  // A pipe under an entry's name must read as missing, not hold the game at its start.
  std::filesystem::remove(cache.FileFor(key));
  ASSERT_EQ(::mkfifo(cache.FileFor(key).c_str(), 0600), 0);
  // Reads on another thread, so that a read that blocks shows up as a timeout instead of hanging
  // the test.
  auto read = std::async(std::launch::async, [&] { return ReadBack(cache, key); });
  if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    // Records the failure without leaving the test: a future from std::async waits in its
    // destructor, so the blocked reader has to be released first.
    ADD_FAILURE() << "reading a pipe waits for a writer";
    ::close(::open(cache.FileFor(key).c_str(), O_WRONLY | O_NONBLOCK));  // lets the read go on
  }
  EXPECT_TRUE(read.get().empty()) << "a pipe";
}

TEST_F(FileCacheTest, KeepsTheNewestFilesWithinBothLimits) {
  const std::vector<char> payload(1000, 'b');
  // Nine small files stay far below 1 MiB, so the count alone decides here.
  const FileCache byCount = Cache({5, 1u << 20});
  for (std::uint64_t key = 0; key < 9; ++key)
    ASSERT_TRUE(byCount.Write(key, 0, payload.data(), payload.size()));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(byCount.folder()), {}), 5);
  EXPECT_EQ(ReadBack(byCount, 8), payload) << "the newest file stays";

  // Both caches use the same folder; files left from the first would be counted against the
  // second.
  std::filesystem::remove_all(byCount.folder());
  // Three files make 3,120 bytes, a fourth would make 4,160.
  const FileCache byBytes = Cache({100, 3500});  // three files of 1,040 bytes fit
  for (std::uint64_t key = 0; key < 6; ++key)
    ASSERT_TRUE(byBytes.Write(key, 0, payload.data(), payload.size()));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(byBytes.folder()), {}), 3);
  EXPECT_EQ(ReadBack(byBytes, 5), payload);

  // At 8,000 bytes this entry alone exceeds the 3,500 allowed: the older ones go, but the one just
  // written is kept.
  const std::vector<char> huge(8000, 'c');
  ASSERT_TRUE(byBytes.Write(99, 0, huge.data(), huge.size()));
  EXPECT_EQ(ReadBack(byBytes, 99), huge) << "one entry over the limit still stays, alone";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(byBytes.folder()), {}), 1);
}

// A disk of `size` bytes that holds only the cache folder being asked about.
class LowDisk {
 public:
  explicit LowDisk(std::uint64_t size) {
    // The probe outlives this constructor, so it holds `size` by value. A folder that does not
    // exist yet counts as empty.
    DiskSpace::SetProbeForTest([size](const std::filesystem::path& folder) -> std::optional<std::uint64_t> {
      std::uint64_t used = 0;
      std::error_code ec;
      for (const auto& e : std::filesystem::directory_iterator(folder, ec)) used += e.file_size(ec);
      // Stops at zero, since the unsigned difference would wrap to a huge amount of room when more
      // is used than the disk holds.
      return used < size ? size - used : 0;
    });
  }
  // Clears the probe even when an ASSERT leaves the scope early. It does not bring back an earlier
  // probe, so two of these must not overlap.
  ~LowDisk() { DiskSpace::SetProbeForTest(nullptr); }
};

TEST_F(FileCacheTest, StaysWithinAQuarterOfTheRoomTheDiskHasAndGivesItBackWhenFull) {
  const std::vector<char> payload(200u << 10, 'e');  // 200 KiB an entry
  const FileCache cache = Cache({64, 64u << 20});
  {
    // The quarter is 786,432 bytes; three payloads take 614,400, four would take 819,200.
    const LowDisk disk(3u << 20);  // a quarter of 3 MiB holds three entries, not four
    for (std::uint64_t key = 0; key < 6; ++key)
      ASSERT_TRUE(cache.Write(key, 0, payload.data(), payload.size()));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cache.folder()), {}), 3);
    EXPECT_EQ(ReadBack(cache, 5), payload) << "the newest stay";
  }
  {
    // The three entries kept above already exceed these 409,600 bytes, so the probe reports no
    // room at all.
    const LowDisk disk(400u << 10);  // the disk filled up since: nothing more, and the room goes back
    EXPECT_FALSE(cache.Write(9, 0, payload.data(), payload.size()));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cache.folder()), {}), 0);
  }
  ASSERT_TRUE(cache.Write(1, 0, payload.data(), payload.size()));
  // Called on no particular cache. The freed size exceeds the payload because the file has a
  // header too.
  EXPECT_GT(FileCache::ReleaseAll(), payload.size()) << "what any cache of this process holds goes";
  EXPECT_FALSE(std::filesystem::exists(cache.FileFor(1)));
}

TEST_F(FileCacheTest, NoFolderOrAFolderThatIsNotOursKeepsNothing) {
  const std::vector<char> payload(10, 'd');
  // An empty path stands for having no folder.
  EXPECT_FALSE(FileCache({}, kKind, {}).Write(1, 0, payload.data(), payload.size()));
  Overwrite(root_ / "made", {'x'});  // the folder's name taken by a file
  EXPECT_FALSE(Cache().Write(1, 0, payload.data(), payload.size()));
  EXPECT_TRUE(ReadBack(Cache(), 1).empty());
}

}  // namespace
}  // namespace Engine
