// The content rules of a playable level and of a path template: each fault names file and
// pointer, so a level that could never be won, never end, or never finish building its curve
// is refused before it is played.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/AssetDatabase.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"

namespace {

namespace fs = std::filesystem;

// A content folder with one creature, a short path and a catalogue of one level.
struct LevelContent {
  fs::path root;
  // The level text goes in as the single entry of the catalogue. pathExtra is pasted straight
  // after the points array of the line path, so it must be empty or begin with a comma.
  // secondPoint is the position of way point B.
  explicit LevelContent(const std::string& level, const std::string& pathExtra = "",
                        const std::string& secondPoint = "[3, 0, 0]") {
    // The process ID keeps test processes that run at the same time apart. Within one process the
    // folder is shared, so only one LevelContent may exist at a time.
    root = fs::temp_directory_path() / ("swatfall-levelrules-" + std::to_string(::getpid()));
    fs::remove_all(root);
    Write("templates/creatures/ant.json", R"({"name": "Ant", "components": [{"type": "PathObject"}]})");
    // A valid creature that the standard path does not spawn, for the target that can never be
    // met.
    Write("templates/creatures/bee.json", R"({"name": "Bee", "components": [{"type": "PathObject"}]})");
    // Has neither a Path nor a PathObject component, so it is wrong both as a path and as a
    // creature.
    Write("templates/plain.json", R"({"name": "Plain"})");
    Write("templates/paths/line.json", R"({"name": "Line", "components": [{"type": "Path",
        "points": [{"ref": "A"}, {"ref": "B"}])" +
                                           pathExtra + R"(}],
      "children": [{"name": "A", "transform": {"position": [0, 0, 0]}},
                   {"name": "B", "transform": {"position": )" +
                                           secondPoint + R"(}}]})");
    // A path without points is a fault, while the one-point path below it only earns a warning.
    Write("templates/paths/nowhere.json", R"({"name": "Nowhere", "components": [{"type": "Path"}]})");
    Write("templates/paths/dot.json",
          R"({"name": "Dot", "components": [{"type": "Path", "points": [{"ref": "A"}]}],
      "children": [{"name": "A"}]})");
    Write(
        "templates/LevelsManager.json",
        R"({"name": "LevelsManager", "components": [{"type": "LevelsManager", "levels": [)" + level + "]}]}");
  }
  ~LevelContent() { fs::remove_all(root); }
  void Write(const std::string& rel, const std::string& text) const {
    fs::create_directories((root / rel).parent_path());
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before a runtime reads it.
    std::ofstream(root / rel) << text;
  }
  // Every fault of the catalogue template, one a line, as the checker prints them.
  std::string Faults(bool full = true) const {
    // A new runtime for each call, so the same content can be loaded again under other settings.
    Engine::Runtime rt(root);
    rt.assets().SetFullChecks(full);
    rt.assets().SetCheckerMode(full);
    std::string error;
    // Loading the template is what runs the checks. The template itself is not needed; error stays
    // empty when nothing is wrong.
    rt.assets().Template("LevelsManager", &error);
    return error;
  }
};

// Matches kPath, which spawns the same ant. Replacing one of the two without the other can make
// the level impossible to win, which is a fault of its own.
const std::string kTarget = R"({"count": 3, "pathObject": {"template": "creatures/ant"}})";
const std::string kPath =
    R"({"value": {"template": "paths/line"}, "pathObjects": [{"template": "creatures/ant"}]})";

// Builds the JSON of one level. fields comes after the paths array, so it must be empty or begin
// with a comma. An empty targets or paths argument leaves an empty array, not a missing key.
std::string LevelWith(const std::string& fields, const std::string& targets = kTarget,
                      const std::string& paths = kPath) {
  return R"({"targets": [)" + targets + R"(], "paths": [)" + paths + "]" + fields + "}";
}

// The base case: the other tests change one part of such a level, so a fault found there comes
// from that change.
TEST(LevelRules, AWholeLevelPasses) {
  EXPECT_EQ(LevelContent(LevelWith(R"(, "starsTimePeriod": 20, "lives": 5)")).Faults(), "");
}

TEST(LevelRules, EachUnplayableLevelIsAFaultAtItsPointer) {
  // Both ends of a range appear where it has two: a speed scale of 0 lies below 0.25 and 4.5 above
  // 4. The lives value 3000000000.0 is a whole number but larger than an int can hold, so it fails
  // as a number before the 1 to 1000 rule applies.
  const struct {
    std::string level;
    std::string fault;  // pointer: message, inside templates/LevelsManager.json
  } cases[] = {
      {LevelWith(R"(, "starsTimePeriod": 0)"),
       "/levels/0/starsTimePeriod: expected seconds from 1 to 3600, got 0"},
      {LevelWith(R"(, "starsTimePeriod": -5)"), "/levels/0/starsTimePeriod: expected seconds from 1"},
      {LevelWith(R"(, "lives": 0)"), "/levels/0/lives: expected lives from 1 to 1000, got 0"},
      {LevelWith("", R"({"count": -1, "pathObject": {"template": "creatures/ant"}})"),
       "/levels/0/targets/0/count: expected a count from 0 to 10000, got -1"},
      {LevelWith("", kTarget, ""), "/levels/0/paths: a level needs at least one path"},
      {LevelWith(
           "", kTarget,
           R"({"value": {"template": "paths/nowhere"}, "pathObjects": [{"template": "creatures/ant"}]})"),
       "/levels/0/paths/0/value: path \"Nowhere\" has no way points"},
      {LevelWith("", kTarget,
                 R"({"value": {"template": "plain"}, "pathObjects": [{"template": "creatures/ant"}]})"),
       "/levels/0/paths/0/value: \"Plain\" is not a path template"},
      {LevelWith("", R"({"count": 3, "pathObject": {"template": "plain"}})"),
       "/levels/0/targets/0/pathObject: \"Plain\" is not a creature template"},
      {LevelWith("", R"({"count": 3, "pathObject": null})"),
       "/levels/0/targets/0/pathObject: needs a creature template"},
      {LevelWith("", R"({"count": 3, "pathObject": {"template": "creatures/bee"}})"),
       "/levels/0/targets/0/pathObject: no path of the level spawns \"Bee\", so the level could never be "
       "won"},
      {LevelWith(R"(, "starsNumber": 9)"),
       "/levels/0/starsNumber: no LevelsManager.Level.StarsNumber value 9"},
      {LevelWith(R"(, "lives": 3000000000.0)"), "/levels/0/lives: integer out of range"},
      {LevelWith("", R"({"count": 3, "pathObject": {"template": "creatures/ant", "x": 1}})"),
       "/levels/0/targets/0/pathObject/x: unknown key in a reference"},
      {LevelWith("", kTarget,
                 R"({"value": {"template": "paths/line"}, "pathObjects": [{"template": "creatures/ant"}],
                     "speedScale": 0})"),
       "/levels/0/paths/0/speedScale: expected a speed scale from 0.25 to 4, got 0"},
      {LevelWith("", kTarget,
                 R"({"value": {"template": "paths/line"}, "pathObjects": [{"template": "creatures/ant"}],
                     "speedScale": 4.5})"),
       "/levels/0/paths/0/speedScale: expected a speed scale from 0.25 to 4, got 4.5"},
  };
  for (const auto& c : cases) {
    const std::string faults = LevelContent(c.level).Faults();
    // Searches for the text instead of comparing the whole result, since one bad value may bring
    // further faults with it. Some rows give only the beginning of the message.
    EXPECT_NE(faults.find("templates/LevelsManager.json: /components/0" + c.fault), std::string::npos)
        << c.level << "\n -> " << faults;
  }
}

// Faults are returned in the error text, warnings go to the log, so both are checked: the text
// must be empty and the log must hold the message.
TEST(LevelRules, PlayableOdditiesAreWarningsNotFaults) {
  // As the game plays them: a count of 0 is a full counter, no targets a win at the first
  // squash, one way point a creature that appears and leaves.
  const struct {
    std::string level;
    std::string warning;
  } cases[] = {
      {LevelWith("", R"({"count": 0, "pathObject": {"template": "creatures/ant"}})"),
       "/levels/0/targets/0/count: a count of 0: the counter is full (0/0) from the start"},
      {LevelWith("", ""), "/levels/0/targets: no targets: the level is won by its first squash"},
      {LevelWith("", kTarget,
                 R"({"value": {"template": "paths/dot"}, "pathObjects": [{"template": "creatures/ant"}]})"),
       "/levels/0/paths/0/value: path \"Dot\" has one way point"},
  };
  for (const auto& c : cases) {
    // Must be open before Faults is called, because the warnings are logged during loading.
    Engine::LogCapture log;
    EXPECT_EQ(LevelContent(c.level).Faults(), "") << c.level;
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Warning, "templates/LevelsManager.json: /components/0" + c.warning))
        << c.level;
  }
}

TEST(LevelRules, APathTemplateKeepsItsNumbersInRange) {
  // The two far positions stop at different stages. 1e20 is refused as a number in the child's
  // transform, while 1e5 is accepted there and fails only when the path measures its way points
  // against 1000. The two zero delays are a fault as a pair: a delay of 0 is within the range of
  // waveDelayTime, but a looping path would then have no pause at all.
  const struct {
    std::string extra, secondPoint, fault;  // fault inside templates/paths/line.json
  } cases[] = {
      {"", "[1e5, 0, 0]",
       "/components/0/points/1: way point \"B\" lies at (100000, 0, 0), farther than 1000"},
      {"", "[1e20, 0, 0]", "/children/1/transform/position/0: number out of range: 1e+20"},
      {R"(, "objectsSpeed": -1)", "[3, 0, 0]",
       "/components/0/objectsSpeed: expected world units a second from 0"},
      {R"(, "waveDelayTime": -0.5)", "[3, 0, 0]",
       "/components/0/waveDelayTime: expected seconds from 0 to 3600"},
      {R"(, "waveItemDelayTime": 1e5)", "[3, 0, 0]", "/components/0/waveItemDelayTime: expected seconds"},
      {R"(, "delayBeforeInsantiate": -1)", "[3, 0, 0]",
       "/components/0/delayBeforeInsantiate: expected seconds"},
      {R"(, "waveDelayTime": 0, "waveItemDelayTime": 0)", "[3, 0, 0]",
       "/components/0/waveDelayTime: a looping path needs a pause between its waves"},
      {R"(, "instantiateMode": 2)", "[3, 0, 0]",
       "/components/0/instantiateMode: no Path.InstantiateMode value 2"},
  };
  for (const auto& c : cases) {
    // Runs without full checks, so these limits hold for ordinary loading too. The level is sound;
    // the fault arises in the path template it refers to and is reported under that file's name.
    const std::string faults = LevelContent(LevelWith(""), c.extra, c.secondPoint).Faults(false);
    EXPECT_NE(faults.find("templates/paths/line.json: " + c.fault), std::string::npos)
        << c.extra << c.secondPoint << "\n -> " << faults;
  }
}

TEST(LevelRules, APartialLevelStillLoadsWhereTheWholeLevelIsNotAsked) {
  // Tests build levels in code on top of a bare catalogue; only the checker and the game want
  // the whole level.
  LevelContent bare(R"({"lives": 2})");
  // The same files are loaded twice and only the setting differs: missing targets and paths are
  // accepted without full checks and refused with them.
  EXPECT_EQ(bare.Faults(false), "");
  EXPECT_NE(bare.Faults(true), "");
}

}  // namespace
