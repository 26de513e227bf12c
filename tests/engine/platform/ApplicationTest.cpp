#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/platform/Application.hpp"
#include "engine/platform/Log.hpp"

namespace Engine {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
 public:
  // A null `value` unsets the variable, which is not the same as setting it to "". The old text is
  // copied because setenv may invalidate the pointer getenv returned. `name` is kept as a bare
  // pointer and must outlive the guard.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  // Empty when the variable was not set before, so the destructor removes it instead of leaving it
  // set to "".
  std::optional<std::string> old_;
};

class ApplicationTest : public testing::Test {
 protected:
  void SetUp() override {
    Application::SetOpenURLEnabled(false);
    observer_ = Application::AddURLObserver([this](const std::string& url) { opened_.push_back(url); });
  }
  // The observer captures `this`, so it must be removed before the fixture dies. Switching the
  // opener off here also covers a test that ends with it still on.
  void TearDown() override {
    Application::RemoveURLObserver(observer_);
    Application::SetOpenURLEnabled(false);
  }

  std::vector<std::string> opened_;
  int observer_ = 0;
};

TEST_F(ApplicationTest, OpenURLAcceptsOnlyPlainHttpAndHttpsAddresses) {
  // `reason` is a piece of the expected warning. The NUL case needs an explicit length, since a
  // plain literal would end before it: 8 characters of scheme, 11 of host, the slash and the NUL
  // make 21.
  const struct {
    std::string url;
    bool accepted;
    const char* reason;
  } cases[] = {
      {"https://example.com/app?id=1&x=%20", true, ""},
      {"http://example.com", true, ""},
      {"HTTPS://EXAMPLE.COM", true, ""},
      {"HtTp://a", true, ""},
      {"ftp://example.com", false, "only http:// and https://"},
      {"file:///etc/passwd", false, "only http:// and https://"},
      {"javascript:alert(1)", false, "only http:// and https://"},
      {"-https://example.com", false, "only http:// and https://"},
      {" https://example.com", false, "only http:// and https://"},
      {"https:example.com", false, "only http:// and https://"},
      {"", false, "only http:// and https://"},
      {"https://", false, "no host"},
      {"https://example.com/a b", false, "space or control"},
      {"https://example.com/\n--help", false, "space or control"},
      {"https://example.com/\t", false, "space or control"},
      {"https://example.com/\x7f", false, "space or control"},
      {std::string("https://example.com/\0x", 21), false, "space or control"},
      {"https://ex\xC3\xA4mple.com", false, "non-ASCII"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.url));
    // The list outlives each case, so without clearing it the comparison with a single address
    // would fail from the second accepted one on.
    opened_.clear();
    LogCapture log;
    EXPECT_EQ(Application::OpenURL(c.url), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(opened_, std::vector<std::string>{c.url});
      EXPECT_TRUE(log.entries().empty());
    } else {
      EXPECT_TRUE(opened_.empty());
      EXPECT_TRUE(log.Contains(LogLevel::Warning, c.reason));
    }
  }
}

TEST_F(ApplicationTest, RefusalWarningNamesTheAddressReadably) {
  LogCapture log;
  Application::OpenURL("mailto:someone@example.com");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "refused to open \"mailto:someone@example.com\""));
  // Control characters must appear in the log as visible escapes, so a newline in an address
  // cannot split the message.
  Application::OpenURL("https://x/\n\x01");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"https://x/\\x0A\\x01\""));
}

TEST_F(ApplicationTest, RemovedObserverIsNotCalled) {
  int calls = 0;
  const int id = Application::AddURLObserver([&](const std::string&) { ++calls; });
  Application::OpenURL("https://a");
  Application::RemoveURLObserver(id);
  Application::OpenURL("https://b");
  EXPECT_EQ(calls, 1);
  // The fixture's own observer hears both addresses, which shows that removing one id leaves the
  // others registered.
  EXPECT_EQ(opened_.size(), 2u);
}

// A stand-in xdg-open on PATH records its arguments: the address must arrive as one literal
// argument, with nothing a shell would interpret.
TEST_F(ApplicationTest, OpenURLStartsTheOpenerWithoutAShell) {
  std::string pattern = (fs::temp_directory_path() / "swatfall-open-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const fs::path record = dir / "args";
  const fs::path marker = dir / "pwned";
  {
    // The inner scope closes the stream, so the script is complete on disk before it is run. The
    // script writes to a .part file and renames it, so the wait below never sees a half-written
    // record.
    std::ofstream script(dir / "xdg-open");
    script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" << record.string() << ".part\"\nmv \""
           << record.string() << ".part\" \"" << record.string() << "\"\n";
  }
  ::chmod((dir / "xdg-open").c_str(), 0755);

  // Full of shell syntax, yet with %20 for the space, because OpenURL refuses raw spaces.
  const std::string url = "https://example.com/?q=$(touch%20" + marker.string() + ")&a=`id`;echo'\"";
  {
    ScopedEnv path("PATH", (dir.string() + ":/usr/bin:/bin").c_str());
    Application::SetOpenURLEnabled(true);
    EXPECT_TRUE(Application::OpenURL(url));
    Application::SetOpenURLEnabled(false);
  }
  std::string args;
  // The opener runs as a separate process, so wait up to 500 x 10 ms = 5 s. If the record never
  // appears, `args` stays empty and the comparison fails instead of hanging.
  for (int i = 0; i < 500 && !fs::exists(record); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(record);
  std::getline(in, args);
  EXPECT_EQ(args, "1|" + url);
  EXPECT_FALSE(fs::exists(marker));
  fs::remove_all(dir);
}

TEST_F(ApplicationTest, MissingOpenerIsAWarningNotACrash) {
  ScopedEnv path("PATH", "/nonexistent-swatfall");
  Application::SetOpenURLEnabled(true);
  LogCapture log;
  EXPECT_FALSE(Application::OpenURL("https://example.com"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot start xdg-open for https://example.com"));
  EXPECT_EQ(opened_.size(), 1u) << "observers still hear about the request";
}

TEST(ApplicationPathsTest, DefaultDataFolderFollowsXdgRules) {
  // Only an absolute XDG_DATA_HOME is used; a relative, empty or unset one falls back to the
  // folder under HOME.
  const struct {
    const char* xdg;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/xdg/data", "/home/u", "/xdg/data/swatfall"},
      {"relative/data", "/home/u", "/home/u/.local/share/swatfall"},
      {"", "/home/u", "/home/u/.local/share/swatfall"},
      {nullptr, "/home/u", "/home/u/.local/share/swatfall"},
  };
  for (const auto& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(Application::DefaultDataFolder(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
  }
  // Without HOME the password database still knows the home folder.
  ScopedEnv xdg("XDG_DATA_HOME", nullptr);
  ScopedEnv home("HOME", nullptr);
  const fs::path fallback = Application::DefaultDataFolder();
  // The result depends on the account running the test, so only its ending is checked, and an
  // empty path is accepted too.
  EXPECT_TRUE(fallback.empty() || fallback.string().ends_with("/.local/share/swatfall")) << fallback;
}

TEST(ApplicationStateTest, RuntimeFlagsAndPaths) {
  Application::SetPlaying(true);
  EXPECT_TRUE(Application::isPlaying());
  Application::SetPlaying(false);
  EXPECT_FALSE(Application::isPlaying());

  // The quit flag is static and may carry over from earlier code in the process, so it is cleared
  // before the first check.
  Application::ResetQuit();
  EXPECT_FALSE(Application::quitRequested());
  Application::Quit();
  EXPECT_TRUE(Application::quitRequested());
  Application::ResetQuit();
  EXPECT_FALSE(Application::quitRequested());

  Application::SetDataPaths("/data/save", "/data/content");
  EXPECT_EQ(Application::persistentDataPath(), fs::path("/data/save"));
  EXPECT_EQ(Application::dataPath(), fs::path("/data/content"));

  EXPECT_EQ(Application::version(), SWATFALL_VERSION);
  EXPECT_FALSE(Application::isMobilePlatform());
}

}  // namespace
}  // namespace Engine
