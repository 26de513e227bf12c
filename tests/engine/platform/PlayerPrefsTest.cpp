/*
 * Exercises the store of saved string pairs through its whole life: a store opens a folder, takes
 * changes in memory, writes them to prefs.json on Save, and a store opened later must read them
 * back. Most tests first put something in the way, such as a damaged file, a lock that cannot be
 * taken, a full disk or another process, and then compare the store, the log and the files. Forked
 * children play the second game or the one that gets killed. A LogCapture is made right before the
 * step whose messages count, and the process-wide StoreNotice and current store are reset by the
 * tests that use them.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "engine/platform/FileCache.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/StoreNotice.hpp"
#include "support/SmallDisk.hpp"

namespace Engine {
namespace {

namespace fs = std::filesystem;

// A missing file gives an empty string, so a check for non-empty text also catches a file that is
// gone.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces what the file held before, without going through the store.
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string AllMessages(const LogCapture& log) {
  std::string text;
  for (const LogEntry& e : log.entries()) text += "\n  " + e.message;
  return text;
}

// Keeps the set-id and sticky bits too, so a comparison with 0700 also proves those are off. A
// failed stat is recorded as a failure and gives 0.
mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Finds the files that Open moved aside. Only the start of their name is fixed, so tests count
// them and take their paths from here.
std::vector<fs::path> CorruptFiles(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with("prefs.json.corrupt-")) found.push_back(entry.path());
  }
  return found;
}

// Gives each test an empty root_. The data folder inside it is not made, so Open has to create it
// unless a test does so first.
class PrefsStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so it needs a buffer of its own that can be
    // changed.
    std::string pattern = (fs::temp_directory_path() / "swatfall-prefs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    folder_ = root_ / "data";
  }
  void TearDown() override {
    // Taking an error code keeps a failed cleanup from throwing out of the teardown.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  fs::path root_;
  fs::path folder_;
};

TEST_F(PrefsStoreTest, ValuesRoundTripThroughTheFile) {
  // Covers what a JSON writer must escape or keep: quotes, backslashes, control characters, text
  // outside ASCII and an empty key. The value with a NUL is given its length, as the literal alone
  // would end at that byte.
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"", "empty key"},
      {"empty value", ""},
      {"QUJDREVGR0hJSktMTU5PUA==", "cXdlcnR5dWlvcGFzZGZnaGprbA=="},
      {"quotes", "say \"hi\" \\ back/slash"},
      {"controls", "tab\tline\nreturn\r bell\x07 del\x7f"},
      {"nul", std::string("a\0b", 3)},
      {"unicode h\xC3\xA9llo", "\xE2\x9C\x93 \xF0\x9F\x90\x9C \xE6\x97\xA5\xE6\x9C\xAC"},
      {"long", std::string(5000, 'x')},
  };
  {
    PrefsStore store;
    ASSERT_TRUE(store.Open(folder_));
    for (const auto& [key, value] : pairs) store.SetString(key, value);
    ASSERT_TRUE(store.Save());
  }
  // Made after the first store is gone, so it hears only the second one load.
  LogCapture log;
  PrefsStore reopened;
  ASSERT_TRUE(reopened.Open(folder_));
  EXPECT_TRUE(log.entries().empty());
  // The loop below would not notice extra keys; the count does.
  EXPECT_EQ(reopened.entries().size(), pairs.size());
  for (const auto& [key, value] : pairs) {
    EXPECT_TRUE(reopened.HasKey(key)) << key;
    EXPECT_EQ(reopened.GetString(key, "missing"), value) << key;
  }
  EXPECT_FALSE(reopened.HasKey("absent"));
  EXPECT_EQ(reopened.GetString("absent", "fallback"), "fallback");
  EXPECT_EQ(reopened.GetString("absent"), "");
}

TEST_F(PrefsStoreTest, FileIsSortedOneKeyALineAndStable) {
  PrefsStore store;
  ASSERT_TRUE(store.Open(folder_));
  // Saving without any change still writes a file, here an empty object.
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(ReadFile(store.filePath()), "{\n}\n");

  store.SetString("b", "2");
  store.SetString("a", "x\"y");
  store.SetString("C", "\xC3\xA9");
  ASSERT_TRUE(store.Save());
  // Keys are in byte order, so the capital C (0x43) comes before a (0x61). The accented letter
  // stays as its UTF-8 bytes and is not turned into an escape.
  const std::string expected = "{\n  \"C\": \"\xC3\xA9\",\n  \"a\": \"x\\\"y\",\n  \"b\": \"2\"\n}\n";
  EXPECT_EQ(ReadFile(store.filePath()), expected);

  // Loading and saving again must give the same bytes. The first store is still open: within one
  // process its lock does not keep the second from saving.
  PrefsStore reopened;
  ASSERT_TRUE(reopened.Open(folder_));
  ASSERT_TRUE(reopened.Save());
  EXPECT_EQ(ReadFile(store.filePath()), expected);
}

TEST_F(PrefsStoreTest, InvalidUtf8IsReplacedWithAWarning) {
  PrefsStore store;
  ASSERT_TRUE(store.Open(folder_));
  LogCapture log;
  store.SetString("k", "ok\xFF\xC0\x80 \xED\xA0\x80!");  // stray byte, overlong NUL, surrogate
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "value of key \"k\" is not valid UTF-8"));
  // The text is repaired when it is set, not when it is saved, so the game sees at once what a
  // later start will load. The bytes EF BF BD are U+FFFD, the replacement character.
  const std::string stored = store.GetString("k");
  EXPECT_EQ(stored.find('\xFF'), std::string::npos);
  EXPECT_TRUE(stored.starts_with("ok\xEF\xBF\xBD"));
  EXPECT_TRUE(stored.ends_with("!"));
  ASSERT_TRUE(store.Save());

  PrefsStore reopened;
  ASSERT_TRUE(reopened.Open(folder_));
  EXPECT_EQ(reopened.GetString("k"), stored);
}

TEST_F(PrefsStoreTest, DirtyTracksUnsavedChanges) {
  PrefsStore store;
  ASSERT_TRUE(store.Open(folder_));
  EXPECT_FALSE(store.dirty());
  store.SetString("a", "1");
  EXPECT_TRUE(store.dirty());
  ASSERT_TRUE(store.Save());
  EXPECT_FALSE(store.dirty());

  // Setting the value a key already has and deleting a key that is not there change nothing, so
  // they must not call for a save.
  store.SetString("a", "1");
  store.DeleteKey("missing");
  EXPECT_FALSE(store.dirty()) << "no-op changes";

  store.DeleteKey("a");
  EXPECT_TRUE(store.dirty());
  EXPECT_FALSE(store.HasKey("a"));
  ASSERT_TRUE(store.Save());

  store.SetString("x", "1");
  store.SetString("y", "2");
  ASSERT_TRUE(store.Save());
  store.DeleteAll();
  EXPECT_TRUE(store.dirty());
  EXPECT_TRUE(store.entries().empty());
  // The file still holds x and y at this point; saving an empty store has to overwrite it.
  ASSERT_TRUE(store.Save());
  PrefsStore reopened;
  ASSERT_TRUE(reopened.Open(folder_));
  EXPECT_TRUE(reopened.entries().empty()) << "deletions are saved too";
}

TEST_F(PrefsStoreTest, FolderIs0700AndFileIs0600WhateverTheUmask) {
  // With no umask the system takes no bits away, so the modes checked below come from the store's
  // own calls.
  const mode_t oldMask = ::umask(0);
  const fs::path nested = root_ / "a" / "b" / "c";
  PrefsStore store;
  // The results are kept and asserted only after the umask is back: a failed ASSERT leaves the
  // test at once and would pass the open umask on to the tests after it.
  const bool opened = store.Open(nested);
  store.SetString("k", "v");
  const bool saved = store.Save();
  ::umask(oldMask);
  ASSERT_TRUE(opened);
  ASSERT_TRUE(saved);
  // The folders created on the way are private too, not just the last one.
  EXPECT_EQ(ModeOf(root_ / "a"), 0700u);
  EXPECT_EQ(ModeOf(root_ / "a" / "b"), 0700u);
  EXPECT_EQ(ModeOf(nested), 0700u);
  EXPECT_EQ(ModeOf(nested / "prefs.json"), 0600u);
}

TEST_F(PrefsStoreTest, ExistingFolderIsMadePrivateAndMovedAsideFilesToo) {
  fs::create_directories(folder_);
  ::chmod(folder_.c_str(), 0755);
  // A number too large for a double makes the file count as damaged, so Open moves it aside. It
  // starts out readable by everyone and must end up as 0600 under its new name.
  WriteFile(folder_ / "prefs.json", "{\"abc\": 1e999}");
  ::chmod((folder_ / "prefs.json").c_str(), 0644);
  PrefsStore store;
  ASSERT_TRUE(store.Open(folder_));
  EXPECT_EQ(ModeOf(folder_), 0700u);
  const auto aside = CorruptFiles(folder_);
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ModeOf(aside[0]), 0600u);
}

TEST_F(PrefsStoreTest, DamagedFileIsMovedAsideWithAWarning) {
  // `reason` is the text that follows the file's path in the warning. In {"abc": 1e999} the number
  // starts at the ninth character, hence column 9; in the row of brackets 256 nested lists pass
  // and the one at column 257 is refused.
  const struct {
    const char* name;
    std::string content;
    const char* reason;
  } cases[] = {
      {"not json", "{\"a\": ", "is not valid JSON"},
      {"empty", "", "is not valid JSON"},
      {"trailing comma", "{\"a\": \"1\",}", "is not valid JSON"},
      {"bad utf-8", "{\"a\": \"\xFF\"}", "is not valid JSON"},
      {"array", "[\"a\"]", "holds a JSON array, not an object"},
      {"null", "null", "holds a JSON null, not an object"},
      {"number value", "{\"ok\": \"1\", \"lives\": 3}", "has a value of type number for key \"lives\""},
      {"object value", "{\"a\": {\"b\": \"c\"}}", "has a value of type object for key \"a\""},
      // Once an "internal error" at every start, until the player deleted the file by hand.
      {"number beyond a double", "{\"abc\": 1e999}",
       "is not valid JSON (invalid JSON at line 1, column 9: number"},
      {"deep nesting", std::string(100000, '['),
       "is not valid JSON (invalid JSON at line 1, column 257: lists"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts over with an empty folder, so that the file moved aside in the last case is not
    // counted in this one.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    const fs::path file = folder_ / "prefs.json";
    WriteFile(file, c.content);

    LogCapture log;
    PrefsStore store;
    // Damage does not make Open fail: the game starts with no values, and the old file is out of
    // the way of the next save.
    ASSERT_TRUE(store.Open(folder_));
    EXPECT_TRUE(store.entries().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, file.string() + " " + c.reason)) << AllMessages(log);
    EXPECT_FALSE(fs::exists(file));
    const auto aside = CorruptFiles(folder_);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), c.content) << "kept for inspection";
    // The warning also tells where the damaged file went.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, aside[0].string()));

    store.SetString("fresh", "start");
    EXPECT_TRUE(store.Save());
  }
}

TEST_F(PrefsStoreTest, UnreadableFileIsMovedAsideAndNamesNeverCollide) {
  // Opening a folder for reading works, but reading from it fails, which takes another path than
  // text that does not parse.
  fs::create_directories(folder_ / "prefs.json");  // a folder where the file should be
  LogCapture log;
  PrefsStore store;
  ASSERT_TRUE(store.Open(folder_));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot be read: Is a directory"));

  WriteFile(folder_ / "prefs.json", "garbage");
  // The name from the first move is taken by a folder now. A name made from the time in seconds
  // alone would be the same again, so the store has to find another.
  ASSERT_TRUE(store.Open(folder_));  // within the same second as the first
  EXPECT_EQ(CorruptFiles(folder_).size(), 2u);
}

TEST_F(PrefsStoreTest, OpenRefusesAFolderThatIsAFile) {
  WriteFile(root_ / "plain", "x");
  LogCapture log;
  PrefsStore store;
  EXPECT_FALSE(store.Open(root_ / "plain"));
  EXPECT_TRUE(
      log.Contains(LogLevel::Error, (root_ / "plain").string() + " as the data folder: it is not a folder"));
  // Here the parent is a plain file, so creating the folder fails; the path above existed and was
  // refused for what it is. The two give different messages.
  EXPECT_FALSE(store.Open(root_ / "plain" / "sub"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot create folder " + (root_ / "plain" / "sub").string()));
  EXPECT_FALSE(store.isOpen());
  // Saving after a failed Open is allowed: it returns false and logs an error.
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot save"));
}

TEST_F(PrefsStoreTest, FailedSaveKeepsTheOldFileAndNamesThePath) {
  PrefsStore store;
  ASSERT_TRUE(store.Open(folder_));
  store.SetString("k", "old");
  ASSERT_TRUE(store.Save());
  const std::string before = ReadFile(store.filePath());

  // A full folder where the file should be: the rename fails, even for root.
  fs::rename(store.filePath(), folder_ / "kept.json");
  // With something inside, this folder cannot be replaced by a file, so the save gets as far as
  // its last step and fails there.
  fs::create_directories(store.filePath() / "inside");
  store.SetString("k", "new");
  LogCapture log;
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot replace " + store.filePath().string() + ": "))
      << AllMessages(log);
  // The change is still unsaved, so the store must go on saying so for a later save to try again.
  EXPECT_TRUE(store.dirty());
  // The temporary file was already written when the rename failed, so the store has to remove it
  // itself.
  for (const auto& entry : fs::directory_iterator(folder_))
    EXPECT_EQ(entry.path().filename().string().find("prefs.json.tmp"), std::string::npos) << "left behind";

  fs::remove_all(store.filePath());
  fs::rename(folder_ / "kept.json", store.filePath());
  EXPECT_EQ(ReadFile(store.filePath()), before);
  // Nothing is set again: the value "new" stayed in memory and this save writes it.
  EXPECT_TRUE(store.Save());
  EXPECT_FALSE(store.dirty());
}

TEST_F(PrefsStoreTest, LeftoverTemporaryFileIsIgnoredAndRemoved) {
  fs::create_directories(folder_);
  WriteFile(folder_ / "prefs.json", "{\"k\": \"v\"}");
  // Cut off in the middle, as a save that was interrupted would leave it. It must be neither
  // loaded nor reported, only cleared away.
  WriteFile(folder_ / "prefs.json.tmp", "{\"k\": \"hal");
  LogCapture log;
  PrefsStore store;
  ASSERT_TRUE(store.Open(folder_));
  EXPECT_EQ(store.GetString("k"), "v");
  EXPECT_TRUE(log.entries().empty());
  EXPECT_FALSE(fs::exists(folder_ / "prefs.json.tmp"));
}

TEST_F(PrefsStoreTest, AFileThatIsNotRegularIsMovedAsideWithoutBlocking) {
  fs::create_directories(folder_);
  ASSERT_EQ(::mkfifo((folder_ / "prefs.json").c_str(), 0600), 0);  // open() would wait for ever
  LogCapture log;
  PrefsStore store;
  ASSERT_TRUE(store.Open(folder_));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "prefs.json is not a regular file; moved it to"))
      << AllMessages(log);
  EXPECT_EQ(CorruptFiles(folder_).size(), 1u);
  // With the pipe moved aside the name is free, so saving works as usual.
  store.SetString("k", "v");
  EXPECT_TRUE(store.Save());
}

TEST_F(PrefsStoreTest, ASecondInstanceReadsButNeverWritesOrRemovesTheFirstOnesFiles) {
  PrefsStore first;
  ASSERT_TRUE(first.Open(folder_));
  first.SetString("k", "first");
  ASSERT_TRUE(first.Save());
  // Open normally removes leftover temporary files, as the test above shows. An instance without
  // the lock must leave them, since they may belong to the one that is saving.
  WriteFile(folder_ / "prefs.json.tmp-inflight", "{");  // the first one's save in progress

  // The second game is another process; its verdict comes back as the exit status.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    LogCapture log;
    PrefsStore second;
    // A failed EXPECT in the child would not reach the parent's results, so all conditions are
    // gathered into one value.
    const bool ok =
        second.Open(folder_) && second.readOnly() && second.GetString("k") == "first" &&
        log.Contains(LogLevel::Warning, "another Swatfall is using " + folder_.string() +
                                            "; this one plays on without saving progress or settings");
    // The change is accepted in memory, but the save has to be refused. Leaving through _exit
    // skips destructors, so the child does not tear down its copy of `first` or run the remaining
    // tests.
    second.SetString("k", "second");
    ::_exit(ok && !second.Save() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Checks for a normal exit first, as the exit status means nothing after a crash.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(fs::exists(folder_ / "prefs.json.tmp-inflight"));
  EXPECT_EQ(ReadFile(first.filePath()), "{\n  \"k\": \"first\"\n}\n");
  EXPECT_FALSE(first.readOnly());
  // The first game must still hold its lock and be able to save after the second has come and
  // gone.
  first.SetString("k", "first again");
  EXPECT_TRUE(first.Save());
}

// Whatever stands where the lock should be, the game never saves without holding it.
TEST_F(PrefsStoreTest, ALockThatCannotBeTakenMeansPlayingWithoutSaving) {
  // `make` puts one kind of obstacle at the lock's path before the store opens.
  struct LockCase {
    const char* what;
    std::function<void(const fs::path& lock)> make;
  };
  // The lambdas that need a place outside the data folder reach root_ through `this`. An ASSERT
  // inside a lambda leaves only that lambda, not the test.
  const std::vector<LockCase> cases = {
      {"a folder", [](const fs::path& lock) { fs::create_directory(lock); }},
      {"a FIFO", [](const fs::path& lock) { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }},
      {"a symlink to a file",
       [this](const fs::path& lock) {
         // The target is a plain file that could be locked, so it is the link itself that has to
         // be refused.
         WriteFile(root_ / "elsewhere", "");
         fs::create_symlink(root_ / "elsewhere", lock);
       }},
      {"a dangling symlink", [this](const fs::path& lock) { fs::create_symlink(root_ / "nowhere", lock); }},
  };
  for (const LockCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    WriteFile(folder_ / "prefs.json", "{\"k\": \"kept\"}");
    c.make(folder_ / "prefs.lock");
    // The notice is shared by the whole process, so it is cleared for each case; otherwise the
    // first case would make the check pass for all the others.
    StoreNotice::ResetForTest();
    LogCapture log;
    PrefsStore store;
    // Open succeeds without the lock: the values load, and only saving is off.
    ASSERT_TRUE(store.Open(folder_));
    EXPECT_TRUE(store.readOnly());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, (folder_ / "prefs.lock").string())) << AllMessages(log);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "plays on without saving progress or settings"));
    EXPECT_TRUE(StoreNotice::reported()) << "the player is told too";
    EXPECT_EQ(store.GetString("k"), "kept");
    store.SetString("k", "changed");
    EXPECT_FALSE(store.Save());
    // Compares the text as it was written by hand. Even a save of unchanged values would show, as
    // the store puts each key on a line of its own.
    EXPECT_EQ(ReadFile(folder_ / "prefs.json"), "{\"k\": \"kept\"}");
  }
  // The next test expects that nothing has been reported yet.
  StoreNotice::ResetForTest();
}

// A disk full of cache files: the caches make room and the save goes through. A disk full of
// anything else: the save fails, the player is told once, and the old file stays whole.
TEST_F(PrefsStoreTest, AFullDiskEmptiesTheCachesBeforeTheSaveFails) {
  SmallDisk::Run(root_ / "disk", [this] {
    const fs::path data = root_ / "disk" / "data";
    PrefsStore store;
    ASSERT_TRUE(store.Open(data));
    store.SetString("stars", "3");
    ASSERT_TRUE(store.Save());
    const FileCache sounds(data / "sounds", {'T', 'E', 'S', 'T', 'S', 'N', 'D', '1'}, {});
    // Made by hand because Fill puts its file there directly, without a write through the cache.
    fs::create_directories(sounds.folder());
    // Named like a cache entry, so that emptying the caches takes it away.
    SmallDisk::Fill(sounds.folder(), "00000000000000aa.cache");
    // The file has to grow for this, so the save cannot succeed until something gives up its room.
    store.SetString("stars", "3, and a longer value that needs another block of the disk");
    LogCapture log;
    EXPECT_TRUE(store.Save()) << AllMessages(log);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "the disk is full; emptied the caches"));
    EXPECT_FALSE(fs::exists(sounds.folder() / "00000000000000aa.cache"));
    // A save that went through after making room is no reason to trouble the player.
    EXPECT_FALSE(StoreNotice::reported());

    // This file lies outside the cache folder, so emptying the caches cannot free its room.
    SmallDisk::Fill(data, "the player's own file");
    const std::string before = ReadFile(store.filePath());
    store.SetString("stars", std::string(8000, '3'));
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No space left on device")) << AllMessages(log);
    EXPECT_TRUE(StoreNotice::reported());
    // Losing the new value is accepted; losing the old file is not.
    EXPECT_EQ(ReadFile(store.filePath()), before);
  });
}

// Two processes save in a loop on one folder: every file read back is whole.
TEST_F(PrefsStoreTest, TwoProcessesOnOneFolderNeverTearTheFile) {
  {
    PrefsStore seed;  // gone before the children start, with its lock
    ASSERT_TRUE(seed.Open(folder_));
    seed.SetString("k", std::string(4000, 'a'));
    ASSERT_TRUE(seed.Save());
  }
  std::vector<pid_t> children;
  // Each child writes its own letter, b or c, with a value that grows by one character per save,
  // so the file's length keeps changing under the reader.
  for (int c = 0; c < 2; ++c) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      PrefsStore store;
      // A child that opens while the other holds the lock is read-only and its saves return false.
      // That is why the result of Save is not checked below.
      if (!store.Open(folder_)) ::_exit(1);
      for (int i = 0; i < 200; ++i) {
        store.SetString("k", std::string(4000 + i, 'b' + c));
        store.Save();
      }
      ::_exit(0);
    }
    children.push_back(pid);
  }
  // Reads while the children save. A whole file ends with a newline, so a cut one fails the second
  // check, and a missing or emptied one fails the first.
  for (int i = 0; i < 200; ++i) {
    const std::string text = ReadFile(folder_ / "prefs.json");
    ASSERT_FALSE(text.empty()) << "torn at read " << i;
    ASSERT_EQ(text.back(), '\n') << "torn at read " << i;
  }
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

// A process that is saving in a loop is killed at arbitrary moments; each time, the file must
// load cleanly and hold one whole generation: every key old, or every key new.
TEST_F(PrefsStoreTest, SaveKilledAtAnyMomentLeavesTheOldOrTheNewFile) {
  constexpr int kKeys = 60;
  const auto key = [](int i) { return "key" + std::to_string(i); };
  const auto oldValue = [](int i) { return "old-" + std::to_string(i); };
  // Longer new values so a torn or short file cannot pass for either generation.
  const auto newValue = [](int i) { return "new-" + std::to_string(i) + std::string(120, 'n'); };
  {
    // Leaves a complete old generation on disk, so a child killed before its first save still has
    // a file to be checked. The scope ends this store, and its lock, before any child starts.
    PrefsStore store;
    ASSERT_TRUE(store.Open(folder_));
    for (int i = 0; i < kKeys; ++i) store.SetString(key(i), oldValue(i));
    ASSERT_TRUE(store.Save());
  }

  int sawOld = 0, sawNew = 0;
  // The wait before the kill depends on the round: in round 3 it is 1000 + 23757 % 19000 = 5,757
  // microseconds.
  for (int round = 0; round < 20; ++round) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      PrefsStore store;
      if (!store.Open(folder_)) ::_exit(3);
      // Has no end of its own: the child writes old values in even generations and new ones in
      // odd, until it is killed or a save fails.
      for (unsigned generation = 0;; ++generation) {
        for (int i = 0; i < kKeys; ++i) store.SetString(key(i), generation % 2 ? newValue(i) : oldValue(i));
        if (!store.Save()) ::_exit(4);
      }
    }
    // Delays from 1 to 20 ms in an uneven order, so kills land at many points of a save.
    std::this_thread::sleep_for(std::chrono::microseconds(1000 + (round * 7919) % 19000));
    ::kill(pid, SIGKILL);
    int status = 0;
    // Waits until the child is gone, so that it can neither write nor hold the lock when the
    // parent opens the folder.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A child that could not open or save leaves with 3 or 4 instead of by a signal, and its round
    // would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child failed on its own, status " << status;

    LogCapture log;
    PrefsStore store;
    ASSERT_TRUE(store.Open(folder_));
    // An empty log means that the file was not moved aside as damaged and that the lock was free
    // again after the kill.
    ASSERT_TRUE(log.entries().empty()) << "round " << round << ":" << AllMessages(log);
    ASSERT_EQ(store.entries().size(), static_cast<size_t>(kKeys)) << "round " << round;
    // The first key tells which generation this is; each other key must then belong to the same
    // one, so a mix of both fails.
    const bool isNew = store.GetString(key(0)) == newValue(0);
    for (int i = 0; i < kKeys; ++i) {
      ASSERT_EQ(store.GetString(key(i)), isNew ? newValue(i) : oldValue(i))
          << "round " << round << ", key " << i;
    }
    ++(isNew ? sawNew : sawOld);
  }
  // Only recorded, not checked: how often each generation is seen depends on timing.
  RecordProperty("rounds_old", sawOld);
  RecordProperty("rounds_new", sawNew);
}

TEST_F(PrefsStoreTest, PlayerPrefsForwardsToTheCurrentStore) {
  // Without a store the calls must do no harm: changes are dropped, reads give the default and
  // Save returns false.
  PlayerPrefs::SetStore(nullptr);
  PlayerPrefs::SetString("k", "v");
  PlayerPrefs::DeleteKey("k");
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("k"));
  EXPECT_EQ(PlayerPrefs::GetString("k", "def"), "def");
  EXPECT_FALSE(PlayerPrefs::Save());

  PrefsStore store;
  ASSERT_TRUE(store.Open(folder_));
  PlayerPrefs::SetStore(&store);
  EXPECT_EQ(PlayerPrefs::store(), &store);
  PlayerPrefs::SetString("k", "v");
  PlayerPrefs::SetString("gone", "x");
  PlayerPrefs::DeleteKey("gone");
  EXPECT_TRUE(PlayerPrefs::HasKey("k"));
  EXPECT_EQ(PlayerPrefs::GetString("k"), "v");
  EXPECT_TRUE(PlayerPrefs::Save());
  // Comes after the save and is not saved itself, so the file must still hold k when it is opened
  // again below.
  PlayerPrefs::DeleteAll();
  EXPECT_TRUE(store.entries().empty());
  // PlayerPrefs was given a pointer to a local store, so it has to let go of it before this test
  // ends.
  PlayerPrefs::SetStore(nullptr);

  PrefsStore reopened;
  ASSERT_TRUE(reopened.Open(folder_));
  EXPECT_EQ(reopened.GetString("k"), "v");
  EXPECT_FALSE(reopened.HasKey("gone"));
}

}  // namespace
}  // namespace Engine
