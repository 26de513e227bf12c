// What one content file may cost, counted through every template it uses: objects, nesting
// depth and how many templates load inside one another. Hostile or mistaken graphs of small
// files (each using the next twice, a chain thousands deep) end in a fault naming file and
// pointer, quickly and in bounded memory, never in a hang or a stack overflow. Also the folder
// walk of the checker past links that loop, strict keys and the range of authored numbers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/content/AssetDatabase.hpp"
#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Runtime.hpp"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

struct Weighted : Component {
  float weight = 0.0f;
  Vector2 size;
};
ENGINE_REGISTER(Weighted) {
  type.Field("weight", &Weighted::weight);
  type.Field("size", &Weighted::size);
}

struct Folder {
  fs::path root;
  Folder() {
    root = fs::temp_directory_path() /
           ("swatfall-budget-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "templates");
  }
  ~Folder() { fs::remove_all(root); }
  void Write(const std::string& rel, const std::string& text) const {
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel) << text;
  }
  static int& counter() {
    static int c = 0;
    return c;
  }
};

std::string All(const ContentErrors& errors) {
  std::string all;
  for (const auto& e : errors) all += e.ToString() + "\n";
  return all;
}

// Builds scene S and returns its faults.
std::string SceneFaults(const Folder& f, bool* built = nullptr) {
  Runtime rt(f.root);
  ContentErrors errors;
  const bool any = !rt.assets().BuildScene("S", errors).empty();
  if (built) *built = any;
  return All(errors);
}

TEST(ContentBudget, TemplatesThatDoubleStopAtTheObjectBudget) {
  // t0 holds two t1, each two t2, ... 32 deep: 2^32 objects if expanded.
  Folder f;
  for (int i = 0; i < 32; ++i)
    f.Write("templates/t" + std::to_string(i) + ".json",
            R"({"name": "T", "children": [{"template": "t)" + std::to_string(i + 1) +
                R"("}, {"template": "t)" + std::to_string(i + 1) + R"("}]})");
  f.Write("templates/t32.json", R"({"name": "Leaf"})");
  f.Write("scenes/S.json", R"({"objects": [{"template": "t0"}]})");
  const std::string faults = SceneFaults(f);
  EXPECT_NE(faults.find(": /children/1/template: more than 20000 objects in one file (with template \"t"),
            std::string::npos)
      << faults;
}

TEST(ContentBudget, ObjectsOfOneFileAreCountedWithTheTemplatesItUses) {
  // 250 instances of a template of 100 objects: each file is small, the scene would be 25,000.
  Folder f;
  std::string children;
  for (int i = 0; i < 99; ++i) children += std::string(i ? "," : "") + R"({"name": "C"})";
  f.Write("templates/hundred.json", R"({"name": "H", "children": [)" + children + "]}");
  std::string objects;
  for (int i = 0; i < 250; ++i) objects += std::string(i ? "," : "") + R"({"template": "hundred"})";
  f.Write("scenes/S.json", R"({"objects": [)" + objects + "]}");
  bool built = true;
  const std::string faults = SceneFaults(f, &built);
  EXPECT_FALSE(built);
  EXPECT_NE(faults.find("scenes/S.json: /objects/200/template: more than 20000 objects"), std::string::npos)
      << faults;
  EXPECT_EQ(std::count(faults.begin(), faults.end(), '\n'), 1) << "one fault, not one per object";
  // 200 of them are within the budget.
  objects.clear();
  for (int i = 0; i < 200; ++i) objects += std::string(i ? "," : "") + R"({"template": "hundred"})";
  f.Write("scenes/S.json", R"({"objects": [)" + objects + "]}");
  EXPECT_EQ(SceneFaults(f, &built), "");
  EXPECT_TRUE(built);
}

TEST(ContentBudget, NestingIsCountedThroughEveryTemplate) {
  const struct {
    const char* name;
    int length;         // templates in the chain
    int levels;         // each holds the next this deep (0: its root is an instance of the next)
    const char* fault;  // empty: loads
  } cases[] = {
      {"short chain of children", 20, 3, ""},
      {"chain of children deeper than the budget", 30, 3,
       "templates/c8.json: /children/0/children/0/children/0/template: objects nested deeper than 64 levels "
       "(with template \"c9\")"},  // c8 holds 66 levels: 3 of its own, 63 of c9
      {"chain of instances within the budget", 60, 0, ""},
      {"chain of children longer than the budget", 1000, 1,
       "templates used inside one another more than 64 deep"},
      {"chain of instances longer than the budget", 20000, 0,
       "templates used inside one another more than 64 deep"},
  };
  for (const auto& c : cases) {
    Folder f;
    for (int i = 0; i < c.length; ++i) {
      const std::string next = "c" + std::to_string(i + 1);
      std::string text = R"({"template": ")" + next + R"("})";
      for (int level = 0; level < c.levels; ++level) text = R"({"name": "N", "children": [)" + text + "]}";
      f.Write("templates/c" + std::to_string(i) + ".json", text);
    }
    f.Write("templates/c" + std::to_string(c.length) + ".json", R"({"name": "End"})");
    f.Write("scenes/S.json", R"({"objects": [{"template": "c0"}]})");
    bool built = false;
    const std::string faults = SceneFaults(f, &built);
    if (*c.fault == '\0') {
      EXPECT_EQ(faults, "") << c.name;
      EXPECT_TRUE(built) << c.name;
    } else {
      EXPECT_NE(faults.find(c.fault), std::string::npos) << c.name << ": " << faults;
      EXPECT_FALSE(built) << c.name;
    }
  }
}

TEST(ContentBudget, ATemplateUsedDeepCountsItsOwnDepth) {
  // A template 40 deep is fine at the root of a scene, not under 30 more levels.
  Folder f;
  std::string deep = R"({"name": "D"})";
  for (int i = 0; i < 40; ++i) deep = R"({"name": "D", "children": [)" + deep + "]}";
  f.Write("templates/deep.json", deep);
  std::string scene = R"({"template": "deep"})";
  f.Write("scenes/S.json", R"({"objects": [)" + scene + "]}");
  EXPECT_EQ(SceneFaults(f), "");
  for (int i = 0; i < 30; ++i) scene = R"({"name": "W", "children": [)" + scene + "]}";
  f.Write("scenes/S.json", R"({"objects": [)" + scene + "]}");
  const std::string faults = SceneFaults(f);
  std::string pointer = "/objects/0";
  for (int i = 0; i < 30; ++i) pointer += "/children/0";
  EXPECT_NE(faults.find("scenes/S.json: " + pointer +
                        "/template: objects nested deeper than 64 levels (with template \"deep\")"),
            std::string::npos)
      << faults;
  EXPECT_EQ(faults.find("deep.json"), std::string::npos) << "the template itself is sound: " << faults;
}

TEST(ContentBudget, ALinkThatLoopsIsAFaultOfItsFileAndTheCheckGoesOn) {
  Folder f;
  f.Write("scenes/S.json", R"({"objects": []})");
  f.Write("templates/good.json", R"({"name": "G"})");
  f.Write("templates/bad.json", R"({"name": "B", "children": 3})");
  fs::create_symlink("loop_b.json", f.root / "templates" / "loop_a.json");
  fs::create_symlink("loop_a.json", f.root / "templates" / "loop_b.json");
  fs::create_symlink("nowhere.json", f.root / "templates" / "dangling.json");
  Runtime rt(f.root);
  const std::string faults = All(rt.assets().CheckAll());
  EXPECT_NE(faults.find("templates/loop_a.json: /: cannot be read: Too many levels of symbolic links"),
            std::string::npos)
      << faults;
  EXPECT_NE(faults.find("templates/loop_b.json: /: cannot be read"), std::string::npos) << faults;
  EXPECT_NE(faults.find("templates/dangling.json: /: cannot be read"), std::string::npos) << faults;
  EXPECT_NE(faults.find("templates/bad.json: /children"), std::string::npos)
      << "the walk went on: " << faults;
}

TEST(ContentBudget, AKeyWrittenTwiceIsAFault) {
  Folder f;
  f.Write("scenes/S.json",
          R"({"objects": [{"components": [{"type": "Weighted", "weight": 5, "weight": 1000}]}]})");
  const std::string faults = SceneFaults(f);
  EXPECT_NE(
      faults.find("scenes/S.json: /: invalid JSON: the key at /objects/0/components/0/weight is written "
                  "twice in its object"),
      std::string::npos)
      << faults;
}

TEST(ContentBudget, AuthoredNumbersLieWithinAMillion) {
  const struct {
    const char* object;   // one object of scene S
    const char* pointer;  // of the fault; empty: loads
  } cases[] = {
      {R"({"components": [{"type": "Weighted", "weight": 1e30}]})", "/objects/0/components/0/weight"},
      {R"({"components": [{"type": "Weighted", "weight": -1000001}]})", "/objects/0/components/0/weight"},
      {R"({"components": [{"type": "Weighted", "size": [1, 1e30]}]})", "/objects/0/components/0/size/1"},
      {R"({"transform": {"position": [1e30, 0]}})", "/objects/0/transform/position/0"},
      {R"({"transform": {"scale": 1e30}})", "/objects/0/transform/scale"},
      {R"({"transform": {"rotation": -1e30}})", "/objects/0/transform/rotation"},
      {R"({"rect": {"anchors": [0, 0, 1e30, 1]}})", "/objects/0/rect/anchors/2"},
      {R"({"rect": {"sizeDelta": [1e30, 1]}})", "/objects/0/rect/sizeDelta/0"},
      {R"({"components": [{"type": "Weighted", "weight": 1000000, "size": [-1000000, 0.5]}]})", ""},
  };
  for (const auto& c : cases) {
    Folder f;
    f.Write("scenes/S.json", std::string(R"({"objects": [)") + c.object + "]}");
    const std::string faults = SceneFaults(f);
    if (*c.pointer == '\0') {
      EXPECT_EQ(faults, "") << c.object;
      continue;
    }
    EXPECT_NE(faults.find(std::string("scenes/S.json: ") + c.pointer + ": number out of range"),
              std::string::npos)
        << c.object << ": " << faults;
  }
}

}  // namespace
