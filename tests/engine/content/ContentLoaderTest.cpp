/*
 * Writes small content folders to disk and checks what the asset code makes of them: live objects,
 * or faults that each name a file, a JSON pointer and a message. A test fills a TempContent, roots
 * a Runtime at its folder, then has BuildScene, LoadSceneNow or CheckAll read it. The BrokenScene
 * table breaks a scene in one way per case, while the ContentLoader tests follow template
 * instances, unpacked templates, and faults met through several users of one file. The TempContent
 * is declared ahead of the Runtime, so the folder outlives the engine that reads it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/AssetDatabase.hpp"
#include "engine/content/Registry.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Scene.hpp"
#include "support/Recorder.hpp"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// An enumeration field of the core's own, so these tests need no layer above it.
enum class Shade { LIGHT, DARK };
// Gives the EnumOutOfRange case a field to put 7 into, when only 0 and 1 have names.
struct Shaded : Component {
  Shade shade = Shade::LIGHT;
};
ENGINE_REGISTER(Shaded) { type.Field("shade", &Shaded::shade); }
// The comma expression calls RegisterEnum and then yields true, so initialising this constant
// performs the registration. Nothing reads the constant, hence maybe_unused. The name given here
// is the one the "no Shade value 7" fault prints.
[[maybe_unused]] const bool kShadeNames = (RegisterEnum<Shade>("Shade", {{"LIGHT", 0}, {"DARK", 1}}), true);

// A throwaway content folder with one scene (and optional templates).
struct TempContent {
  fs::path root;
  TempContent() {
    // The process id keeps test programs running side by side apart, and the counter separates the
    // folders made within one process.
    root = fs::temp_directory_path() /
           ("swatfall-content-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "templates");
  }
  // Runs on an early return from a failed ASSERT too, so a failing test leaves no folder behind.
  ~TempContent() { fs::remove_all(root); }
  // Creates the parent folders first because an ofstream does not. The stream is a temporary that
  // closes at the end of its statement, so the text is on disk before a Runtime looks for it.
  // Writing the same path again replaces the content.
  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel) << text;
  }
  // The function-local static is shared by every TempContent, without a separate definition
  // outside the struct.
  static int& counter() {
    static int c = 0;
    return c;
  }
};

// One row of the table: the whole text of scenes/S.json and the fault it must cause. The pointer
// has to match exactly, the message only in part, so wording around the quoted piece may change.
struct BrokenCase {
  // Becomes the end of the test's name, so it must be unique in the table and hold only characters
  // GoogleTest accepts there.
  const char* name;
  const char* scene;
  const char* pointer;
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of BrokenCase. Without it the output would show the struct's raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenScene : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenScene, ErrorNamesFileAndPointer) {
  const BrokenCase& c = GetParam();
  TempContent tc;
  tc.Write("scenes/S.json", c.scene);
  // Written for every case, though only the override and unpack rows name it.
  tc.Write("templates/box.json", R"({"name": "Box", "components": [{"type": "Recorder"}]})");
  Runtime rt(tc.root);
  ContentErrors errors;
  auto roots = rt.assets().BuildScene("S", errors);
  // Loading is all or nothing: one fault anywhere means no roots, not a partly built scene.
  EXPECT_TRUE(roots.empty());
  ASSERT_FALSE(errors.empty());
  bool found = false;
  std::string all;
  for (auto& e : errors) {
    all += e.ToString() + "\n";
    // Compares only the end of the path, so the test does not depend on what comes before
    // "scenes/S.json". Other faults beside the wanted one are tolerated here; counting them is
    // left to the tests further down.
    if (e.file.ends_with("scenes/S.json") && e.pointer == c.pointer &&
        e.message.find(c.message) != std::string::npos)
      found = true;
  }
  EXPECT_TRUE(found) << all;
}

// Some rows need a second look. PathEscape names a scene file that does exist, so it fails only if
// the name may not leave the templates folder. IntFromHugeFloat is a whole number but lies past
// 2147483647, and IntFromHugeUnsigned is 2^64-1, which a careless cast would turn into -1. In
// NumberBeyondDouble column 33 is where 1e999 begins. BadOverride has two slashes in a row because
// the override key between them is empty.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenScene,
    ::testing::Values(
        BrokenCase{"NotJson", "{\"objects\": [", "", "invalid JSON at line 1"},
        BrokenCase{"NoObjects", "{}", "", "\"objects\" list"},
        BrokenCase{"UnknownComponent", R"({"objects":[{"name":"A","components":[{"type":"Nope"}]}]})",
                   "/objects/0/components/0/type", "unknown component type \"Nope\""},
        BrokenCase{"UnknownField", R"({"objects":[{"components":[{"type":"Recorder","colour":1}]}]})",
                   "/objects/0/components/0/colour", "unknown field \"colour\""},
        BrokenCase{"WrongType", R"({"objects":[{"components":[{"type":"Recorder","counter":"three"}]}]})",
                   "/objects/0/components/0/counter", "expected an integer"},
        BrokenCase{"DanglingRef",
                   R"({"objects":[{"components":[{"type":"Recorder","other":{"ref":"Ghost"}}]}]})",
                   "/objects/0/components/0/other", "no object at path \"Ghost\""},
        BrokenCase{"MissingTemplate", R"({"objects":[{"template":"nothing/here"}]})", "/objects/0/template",
                   "no template \"nothing/here\""},
        BrokenCase{
            "UnknownMethod",
            R"({"objects":[{"name":"A","components":[{"type":"Recorder","onPoke":[{"target":{"ref":"A"},"component":"Recorder","method":"Explode"}]}]}]})",
            "/objects/0/components/0/onPoke/0/method", "no method \"Explode\""},
        BrokenCase{
            "WrongArgument",
            R"({"objects":[{"name":"A","components":[{"type":"Recorder","onPoke":[{"target":{"ref":"A"},"component":"Recorder","method":"Add","arg":"x"}]}]}]})",
            "/objects/0/components/0/onPoke/0/arg", "takes an int"},
        BrokenCase{"UnknownObjectKey", R"({"objects":[{"nmae":"A"}]})", "/objects/0/nmae",
                   "unknown object key"},
        BrokenCase{"RectKeyOnPlainTransform", R"({"objects":[{"transform":{"pivot":[0,0]}}]})",
                   "/objects/0/transform/pivot", "need a \"rect\" transform"},
        BrokenCase{"BadOverride",
                   R"({"objects":[{"template":"box","overrides":{"":{"Recorder":{"nope":1}}}}]})",
                   "/objects/0/overrides//Recorder/nope", "unknown field \"nope\""},
        BrokenCase{"UnpackWithAnObjectOfItsOwn",
                   R"({"objects":[{"template":"box","unpack":true,"components":[]}]})",
                   "/objects/0/components", "an unpacked template places only its children"},
        BrokenCase{"UnpackWithoutTemplate", R"({"objects":[{"unpack":true}]})", "/objects/0/unpack",
                   "name one with \"template\""},
        BrokenCase{"PathEscape", R"({"objects":[{"template":"../scenes/S"}]})", "/objects/0/template",
                   "no template"},
        // Numbers that do not fit the field are refused, never cast.
        BrokenCase{"IntFromHugeFloat",
                   R"({"objects":[{"components":[{"type":"Recorder","counter":3000000000.0}]}]})",
                   "/objects/0/components/0/counter", "integer out of range: 3000000000.0"},
        BrokenCase{"IntFromHugeUnsigned",
                   R"({"objects":[{"components":[{"type":"Recorder","counter":18446744073709551615}]}]})",
                   "/objects/0/components/0/counter", "integer out of range"},
        BrokenCase{"IntFromFraction", R"({"objects":[{"components":[{"type":"Recorder","counter":2.5}]}]})",
                   "/objects/0/components/0/counter", "expected an integer, got 2.5"},
        BrokenCase{"FloatOutOfRange", R"({"objects":[{"transform":{"position":[1e300, 0]}}]})",
                   "/objects/0/transform/position/0", "number out of range"},
        BrokenCase{"NumberBeyondDouble", R"({"objects":[{"name":"A"}], "x": 1e999})", "",
                   "invalid JSON at line 1, column 33: number out of range"},
        BrokenCase{"EnumOutOfRange", R"({"objects":[{"components":[{"type":"Shaded","shade":7}]}]})",
                   "/objects/0/components/0/shade", "no Shade value 7"},
        BrokenCase{
            "KeyBesideReference",
            R"({"objects":[{"name":"A","components":[{"type":"Recorder","other":{"ref":"A","note":1}}]}]})",
            "/objects/0/components/0/other/note", "unknown key in a reference"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContentLoader, TemplateInstanceWithOverridesAndReferences) {
  TempContent tc;
  // The reference is written with the template's own root name, Box, although the instance below
  // is called First. It must lead to the Lid of the instance.
  tc.Write(
      "templates/box.json",
      R"({"name": "Box", "components": [{"type": "Recorder", "label": "box", "other": {"ref": "Box/Lid"}}],
                                    "children": [{"name": "Lid", "components": [{"type": "Recorder", "label": "lid"}]}]})");
  // Override paths start below the instance's root, hence "Lid", while a reference from the scene
  // uses the instance's new name, "First/Lid".
  tc.Write("scenes/S.json", R"({"objects": [
      {"template": "box", "name": "First", "overrides": {"Lid": {"Recorder": {"label": "first-lid"}}}},
      {"name": "Holder", "components": [{"type": "Recorder", "other": {"ref": "First/Lid"}}]}]})");
  Runtime rt(tc.root);
  ASSERT_TRUE(rt.LoadSceneNow("S"));
  GameObject* first = rt.Find("First");
  ASSERT_NE(first, nullptr);
  auto* rec = first->GetComponent<EngineTest::Recorder>();
  // The override names only Lid, so the root keeps the label from the template.
  EXPECT_EQ(rec->label, "box");
  EXPECT_EQ(rec->other.get(), first->FindChild("Lid"));  // the template's inner reference, re-pointed
  EXPECT_EQ(first->FindChild("Lid")->GetComponent<EngineTest::Recorder>()->label, "first-lid");
  EXPECT_EQ(rt.Find("Holder")->GetComponent<EngineTest::Recorder>()->other.get(), first->FindChild("Lid"));
  // Templates never run: they are outside every scene.
  std::string err;
  GameObject* t = rt.assets().Template("box", &err);
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(t->activeInHierarchy());
  // The copy is named after the template's root object, Box, not after its file, box.
  GameObject* copy = rt.Instantiate(*t, {1, 1, 0}, {});
  EXPECT_EQ(copy->name(), "Box(Clone)");
  EXPECT_TRUE(copy->activeInHierarchy());
}

// The objects every scene shares: the template's children become the scene's roots, in order,
// with the scene's overrides, and references between them and from the scene resolve.
TEST(ContentLoader, AnUnpackedTemplatePlacesItsChildrenAsRoots) {
  TempContent tc;
  tc.Write("templates/shared.json", R"({"name": "Shared", "children": [
      {"name": "Hub", "components": [{"type": "Recorder", "label": "hub"}]},
      {"name": "Back", "components": [{"type": "Recorder", "other": {"ref": "Hub"}}]}]})");
  // The override path begins at Hub: the template's root is not placed and has no part in the
  // path.
  tc.Write("scenes/S.json", R"({"objects": [
      {"template": "shared", "unpack": true, "overrides": {"Hub": {"Recorder": {"label": "mine"}}}},
      {"name": "Own", "components": [{"type": "Recorder", "other": {"ref": "Back"}}]}]})");
  Runtime rt(tc.root);
  ASSERT_TRUE(rt.LoadSceneNow("S"));
  std::vector<std::string> roots;
  for (const auto& r : rt.activeScene().roots()) roots.push_back(r->name());
  // The children stand where the template's entry stood, so they come before Own.
  EXPECT_EQ(roots, (std::vector<std::string>{"Hub", "Back", "Own"}));
  GameObject* hub = rt.Find("Hub");
  GameObject* back = rt.Find("Back");
  ASSERT_TRUE(hub && back);
  EXPECT_EQ(hub->parent(), nullptr);
  EXPECT_TRUE(hub->activeInHierarchy());
  EXPECT_EQ(hub->GetComponent<EngineTest::Recorder>()->label, "mine");
  EXPECT_EQ(back->GetComponent<EngineTest::Recorder>()->other.get(), hub) << "the template's own reference";
  EXPECT_EQ(rt.Find("Own")->GetComponent<EngineTest::Recorder>()->other.get(), back);
  // The root only groups the children in the file; it must not turn up in the scene.
  EXPECT_EQ(rt.Find("Shared"), nullptr);
}

// References into the objects a broken shared template would have placed are not faults of
// their own: the template's fault stands for them, and a reference to anything else still is.
TEST(ContentLoader, ABrokenUnpackedTemplateIsReportedOnceNotOncePerReference) {
  TempContent tc;
  // The text "three" in an integer field spoils the template, so neither Hub nor anything under it
  // is placed.
  tc.Write("templates/shared.json", R"({"name": "Shared", "children": [
      {"name": "Hub", "components": [{"type": "Recorder", "counter": "three"}]}]})");
  // A and B point at Hub and below it, so the template's fault covers both, even though the
  // template gives Hub no Lid. C names something the template never mentions and must still be
  // reported.
  tc.Write("scenes/S.json", R"({"objects": [
      {"template": "shared", "unpack": true},
      {"name": "A", "components": [{"type": "Recorder", "other": {"ref": "Hub"}}]},
      {"name": "B", "components": [{"type": "Recorder", "other": {"ref": "Hub/Lid"}}]},
      {"name": "C", "components": [{"type": "Recorder", "other": {"ref": "Ghost"}}]}]})");
  Runtime rt(tc.root);
  ContentErrors errors;
  rt.assets().BuildScene("S", errors);
  std::string all;
  for (const auto& e : errors) all += e.ToString() + "\n";
  // An ASSERT, because the lines below index into the list.
  ASSERT_EQ(errors.size(), 2u) << all;
  EXPECT_NE(errors[0].ToString().find("templates/shared.json: /children/0/components/0/counter"),
            std::string::npos)
      << all;
  // Index 3 is the place of C in the scene's list, counting the template's entry as 0. The
  // template's fault is expected ahead of it.
  EXPECT_NE(errors[1].ToString().find("/objects/3/components/0/other: no object at path \"Ghost\""),
            std::string::npos)
      << all;
}

TEST(ContentLoader, CheckAllReportsBrokenTemplateAndScene) {
  TempContent tc;
  tc.Write("scenes/Good.json", R"({"objects": []})");
  tc.Write("scenes/Bad.json", R"({"objects": [{"components": [{"type": "Recorder", "counter": true}]}]})");
  tc.Write("templates/worse.json", R"({"name": "W", "children": 3})");
  // One address of the wrong type, one string with the wrong scheme and one valid https address,
  // so both the type and the scheme are tested.
  tc.Write("settings.json", R"({"privacyURL": 5, "shopURL": "file:///etc/passwd", "homeURL": "https://x.org",
                                "motto": 1})");
  Runtime rt(tc.root);
  auto errors = rt.assets().CheckAll();
  std::string all;
  for (auto& e : errors) all += e.ToString() + "\n";
  EXPECT_NE(all.find("scenes/Bad.json: /objects/0/components/0/counter"), std::string::npos) << all;
  EXPECT_NE(all.find("templates/worse.json: /children"), std::string::npos) << all;
  // A scene with an empty object list is valid and must add nothing to the report.
  EXPECT_EQ(all.find("Good.json"), std::string::npos) << all;
  EXPECT_NE(all.find("settings.json: /privacyURL: expected a web address \"https://...\", got 5"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("settings.json: /shopURL: expected a web address"), std::string::npos) << all;
  EXPECT_EQ(all.find("homeURL"), std::string::npos) << all;
}

TEST(ContentLoader, FaultInANestedTemplateIsReportedOnceWhereItIs) {
  // Three instances of a template that holds three instances of the broken one, in two scenes.
  TempContent tc;
  tc.Write("templates/inner.json", R"({"name": "In", "components": [{"type": "Recorder", "counter": "x"}]})");
  // With three instances here and three of outer in a scene, each scene reaches the broken file
  // nine times, and the two scenes eighteen times.
  tc.Write(
      "templates/outer.json",
      R"({"name": "Out", "children": [{"template": "inner"}, {"template": "inner"}, {"template": "inner"}]})");
  const char* scene = R"({"objects": [{"template": "outer"}, {"template": "outer"}, {"template": "outer"}]})";
  tc.Write("scenes/A.json", scene);
  tc.Write("scenes/B.json", scene);
  Runtime rt(tc.root);
  // Only file and pointer are compared, so the message is left empty.
  const ContentError fault{"templates/inner.json", "/components/0/counter", ""};
  auto matches = [&](const ContentError& e) {
    return e.file.ends_with(fault.file) && e.pointer == fault.pointer;
  };
  ContentErrors loaded;
  EXPECT_TRUE(rt.assets().BuildScene("A", loaded).empty());
  // Uses the same Runtime as the load above: a fault already reported by BuildScene must appear
  // again in the check, once per call rather than once per Runtime.
  ContentErrors checked = rt.assets().CheckAll();
  for (const ContentErrors* errors : {&loaded, &checked}) {
    std::string all;
    for (auto& e : *errors) all += e.ToString() + "\n";
    EXPECT_EQ(std::count_if(errors->begin(), errors->end(), matches), 1) << all;
    // The count above shows that the fault is there once; this shows that outer and the scenes add
    // no follow-on faults of their own.
    EXPECT_EQ(errors->size(), 1u) << all;
  }
}

}  // namespace
