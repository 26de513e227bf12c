/*
 * Hands recipe texts to the loader and checks what comes back: for broken ones no recipe and an
 * error that starts with the file and the place of the fault, for good ones the layers, notes,
 * volumes and length worked out from the text. The broken recipes are rows of one table run
 * through a single parameterised test; limits on layers, tracks, notes and voice time have a test
 * that builds its texts. The remaining tests parse through a shared helper and compare times in
 * seconds, whether the recipe was written in seconds or in beats.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/RecipeLoader.hpp"

namespace Engine {
namespace {

// Parse takes the text itself along with this path, and the errors are expected to start with the
// path.
constexpr const char* kFile = "content/audio/click.json";

// A failed parse is recorded and an empty recipe returned, so the test goes on. Callers therefore
// assert the sizes or use at() before they index into layers, or an empty list would be read past
// its end.
SoundRecipe ParseOk(const std::string& text) {
  std::string error;
  auto recipe = RecipeLoader::Parse(text, kFile, &error);
  EXPECT_TRUE(recipe) << error;
  return recipe.value_or(SoundRecipe{});
}

struct BrokenRecipe {
  const char* name;
  const char* text;
  const char* message;  // what follows "content/audio/click.json: "
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing row would be printed as raw bytes instead of its name.
void PrintTo(const BrokenRecipe& c, std::ostream* os) { *os << c.name; }

class BrokenRecipeTest : public ::testing::TestWithParam<BrokenRecipe> {};

TEST_P(BrokenRecipeTest, NamesFileAndPointer) {
  std::string error;
  EXPECT_FALSE(RecipeLoader::Parse(GetParam().text, kFile, &error));
  // A search backwards from position 0 can match only at the very start, so 0 means "starts with".
  // The end of a message is left open: the unknown field row stops partway through the list of
  // known fields.
  EXPECT_EQ(error.rfind(std::string(kFile) + ": " + GetParam().message, 0), 0u) << error;
}

// Adjacent string literals are joined at compile time, so the argument must itself be a literal.
// EFFECT(R"("layers": [])") becomes {"kind": "effect", "layers": []}.
#define EFFECT(rest) R"({"kind": "effect", )" rest "}"
// Supplies a valid tempo and one instrument, "lead", so that a row needs to spell out only the
// part that is wrong.
#define MUSIC(rest) R"({"kind": "music", "bpm": 120, "instruments": {"lead": {}}, )" rest "}"

// Indices in a pointer count from 0, but words of note text, lines and columns count from 1: the
// stray brace in the syntax error row is the 19th character. A slash inside a key is written ~1 in
// a JSON pointer, hence a~1b. In the last row 64 steps of 4 beats are 256 beats, which at 120
// beats a minute last 128 s, over the limit of 120.
INSTANTIATE_TEST_SUITE_P(
    Errors, BrokenRecipeTest,
    ::testing::Values(
        BrokenRecipe{"NumberAsText", EFFECT(R"("frequency": "high", "duration": 0.1)"),
                     "/frequency: expected a number from 1 to 20000, got \"high\""},
        BrokenRecipe{"OutOfRange", EFFECT(R"("frequency": 440, "duration": 0.1, "sustain": 1.5)"),
                     "/sustain: expected a number from 0 to 1, got 1.5"},
        BrokenRecipe{"NotAnObject", "[1, 2]", "(root): expected an object, got [1,2]"},
        BrokenRecipe{"NoKind", "{}", "/kind: missing"},
        BrokenRecipe{"BadKind", R"({"kind": "effct"})",
                     "/kind: expected \"effect\" or \"music\", got \"effct\""},
        BrokenRecipe{"SyntaxError", R"({"kind": "effect",})", "invalid JSON at line 1, column 19"},
        BrokenRecipe{"UnknownField", EFFECT(R"("frequency": 440, "duration": 0.1, "volum": 1)"),
                     "/volum: unknown field (known: kind, seed, volume"},
        BrokenRecipe{
            "BadWave", EFFECT(R"("wave": "sqare", "frequency": 440, "duration": 0.1)"),
            "/wave: expected \"square\", \"sine\", \"triangle\", \"saw\" or \"noise\", got \"sqare\""},
        BrokenRecipe{"NoDuration", EFFECT(R"("frequency": 440)"),
                     "(root): needs a \"duration\" (or \"notes\")"},
        BrokenRecipe{"NoFrequency", EFFECT(R"("duration": 0.1)"),
                     "(root): needs a \"frequency\" (or \"notes\")"},
        BrokenRecipe{"LayerValue",
                     EFFECT(R"("frequency": 440, "layers": [{"duration": 0.1}, {"duration": -1}])"),
                     "/layers/1/duration: expected a number from 0.001 to 60, got -1"},
        BrokenRecipe{"LayerMissing",
                     EFFECT(R"("duration": 0.1, "layers": [{"frequency": 440}, {"wave": "saw"}])"),
                     "/layers/1: needs a \"frequency\""},
        BrokenRecipe{"EmptyLayers", EFFECT(R"("layers": [])"), "/layers: expected a list of layers, got []"},
        BrokenRecipe{"VibratoPart", EFFECT(R"("frequency": 440, "duration": 0.1, "vibrato": {"depth": 1})"),
                     "/vibrato/rate: missing; expected a number from 0.1 to 50"},
        BrokenRecipe{"BadSeed", EFFECT(R"("seed": -3, "frequency": 440, "duration": 0.1)"),
                     "/seed: expected a whole number from 0 to 4294967295, got -3"},
        BrokenRecipe{"BadNote", EFFECT(R"("notes": "C4 H4")"),
                     "/notes: bad note \"H4\" (word 2): expected a note"},
        BrokenRecipe{"BadNoteLength", EFFECT(R"("notes": "C4 E4:0")"),
                     "/notes: bad length in \"E4:0\" (word 2)"},
        BrokenRecipe{"LeadingTie", EFFECT(R"("notes": "- C4")"),
                     "/notes: \"-\" holds the previous note, but there is none (word 1)"},
        BrokenRecipe{"OnlyRestsAndBars", EFFECT(R"("notes": " | ")"), "/notes: no notes"},
        BrokenRecipe{"BadLine", EFFECT(R"("notes": ["C4 E4", 5])"),
                     "/notes/1: expected a line of note text, got 5"},
        BrokenRecipe{"ShortPair", EFFECT(R"("notes": [["C4", 0.1], ["C4"]])"),
                     "/notes/1: expected [note, length], got [\"C4\"]"},
        BrokenRecipe{"PairNote", EFFECT(R"("notes": [[true, 0.1]])"), "/notes/0/0: expected a note like C4"},
        BrokenRecipe{"NoBpm", R"({"kind": "music", "instruments": {"a": {}}, "tracks": []})",
                     "/bpm: missing; expected a number from 20 to 400"},
        BrokenRecipe{"NoTracks", MUSIC(R"("tracks": [])"), "/tracks: expected a list of tracks, got []"},
        BrokenRecipe{"UnknownInstrument", MUSIC(R"("tracks": [{"instrument": "piano", "notes": "C4"}])"),
                     "/tracks/0/instrument: unknown instrument \"piano\" (defined: lead)"},
        BrokenRecipe{"TrackNotes",
                     MUSIC(R"("tracks": [{"instrument": "lead", "notes": "C4"}, {"instrument": "lead"}])"),
                     "/tracks/1/notes: missing"},
        BrokenRecipe{"FractionalRepeat",
                     MUSIC(R"("tracks": [{"instrument": "lead", "notes": "C4", "repeat": 1.5}])"),
                     "/tracks/0/repeat: expected a whole number from 1 to 256, got 1.5"},
        BrokenRecipe{"EscapedKey",
                     R"({"kind": "music", "bpm": 90, "instruments": {"a/b": {"wav": 1}}, "tracks": []})",
                     "/instruments/a~1b/wav: unknown field"},
        BrokenRecipe{
            "TooLong",
            MUSIC(R"("loop": true, "tracks": [{"instrument": "lead", "notes": "C4:64", "step": 4}])"),
            "(root): the sound would last 128 s; at most 120 s are allowed"}),
    [](const auto& info) { return std::string(info.param.name); });

// What a sound costs to make grows with its layers and notes; each is bounded, so a recipe of
// thousands of layers is refused at once instead of being synthesised for minutes.
TEST(RecipeLoader, TheWorkOfOneSoundIsBounded) {
  // Repeats one layer n times, with a comma before each but the first, since a stray comma would
  // fail as a syntax error before any limit was reached.
  auto layers = [](int n, const std::string& layer) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? ", " : "") + layer;
    return R"({"kind": "effect", "layers": [)" + out + "]}";
  };
  // The steps are tiny so that the note limit is met before the length limit: at 400 beats a
  // minute a beat is 0.15 s and a step of 0.01 beats 1.5 ms, so even 20000 notes in a row last
  // just 30 s.
  auto music = [](int tracks, const std::string& notes, int repeat) {
    std::string out;
    for (int i = 0; i < tracks; ++i)
      out += std::string(i ? ", " : "") + R"({"instrument": "lead", "step": 0.01, "notes": ")" + notes +
             R"(", "repeat": )" + std::to_string(repeat) + "}";
    return R"({"kind": "music", "bpm": 400, "loop": true, "instruments": {"lead": {}}, "tracks": [)" + out +
           "]}";
  };
  std::string hundredNotes;
  for (int i = 0; i < 100; ++i) hundredNotes += "C4 ";
  const std::string note = R"({"frequency": 440, "duration": 0.1})";
  // Limits are tried on both sides: 64 layers pass and the 65th, index 64, is refused; 100 notes
  // played 200 times make exactly 20000 and pass. With two such tracks the first uses up the whole
  // allowance, so the second gets the blame. In the last row each layer sounds for 60 + 5 = 65 s:
  // 61 of them make 3965 s, and the 62nd, index 61, brings 4030.
  const struct {
    std::string text;
    std::string message;  // empty: parses
  } cases[] = {
      {layers(64, note), ""},
      {layers(65, note), "/layers/64: more than 64 layers in one sound"},
      {layers(2000, note), "/layers/64: more than 64 layers in one sound"},
      {music(65, "C4", 1), "/tracks/64: more than 64 tracks in one sound"},
      {music(1, hundredNotes, 200), ""},
      {music(1, hundredNotes, 201), "/tracks/0: plays 100 notes 201 times; at most 20000 notes"},
      {music(2, hundredNotes, 200), "/tracks/1: brings the sound to more than 20000 notes"},
      {layers(64, R"({"frequency": 440, "duration": 60, "release": 5})"),
       "/layers/61: brings the notes of the sound to 4030 s of voice together; at most 4000 s"},
  };
  for (const auto& c : cases) {
    std::string error;
    const bool ok = RecipeLoader::Parse(c.text, kFile, &error).has_value();
    // Cut to 80 characters because a text of 2000 layers would swamp the failure message.
    EXPECT_EQ(ok, c.message.empty()) << c.text.substr(0, 80) << " -> " << error;
    if (c.message.empty()) continue;
    EXPECT_EQ(error.rfind(std::string(kFile) + ": " + c.message, 0), 0u) << error;
  }
}

TEST(RecipeLoader, LoadNamesMissingFile) {
  std::string error;
  EXPECT_FALSE(RecipeLoader::Load("/nonexistent/dir/x.json", &error));
  EXPECT_EQ(error, "/nonexistent/dir/x.json: cannot open the file");
}

TEST(RecipeLoader, NoteNamesGiveEqualTemperedPitches) {
  struct Case {
    const char* note;
    float hz;
  };
  // Each semitone multiplies the pitch by the twelfth root of 2, counted from A4 at 440 Hz. C4 is
  // nine below, about 261.626; Bb4 and A#4 are two spellings of one pitch; a0, in lower case, is
  // four octaves down, 440 / 16 = 27.5.
  for (Case c : {Case{"A4", 440.0f}, Case{"C4", 261.626f}, Case{"Bb4", 466.164f}, Case{"A#4", 466.164f},
                 Case{"F#3", 184.997f}, Case{"C8", 4186.01f}, Case{"a0", 27.5f}}) {
    SoundRecipe r = ParseOk(std::string(R"({"kind": "effect", "notes": ")") + c.note + "\"}");
    ASSERT_EQ(r.layers.size(), 1u);
    ASSERT_EQ(r.layers[0].notes.size(), 1u);
    EXPECT_NEAR(r.layers[0].notes[0].frequency, c.hz, 0.01f) << c.note;
  }
}

TEST(RecipeLoader, NoteWordsHoldRestAndStretch) {
  // With steps of 0.1 s, C4 starts at 0 and the dash holds it to 0.2, E4:2 fills two steps to 0.4,
  // the dot rests until 0.5, and G4 ends at 0.6. The bar takes no time, and the second string
  // carries on where the first stopped. A release of 0 keeps any tail out of the total length.
  SoundRecipe r = ParseOk(R"({"kind": "effect", "release": 0, "step": 0.1,
                              // comments are allowed
                              "notes": ["C4 - E4:2", ". | G4"]})");
  const auto& notes = r.layers.at(0).notes;
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_FLOAT_EQ(notes[0].start, 0.0f);
  EXPECT_FLOAT_EQ(notes[0].length, 0.2f);
  EXPECT_FLOAT_EQ(notes[1].start, 0.2f);
  EXPECT_FLOAT_EQ(notes[1].length, 0.2f);
  EXPECT_FLOAT_EQ(notes[2].start, 0.5f);
  EXPECT_FLOAT_EQ(notes[2].length, 0.1f);
  EXPECT_FLOAT_EQ(r.length, 0.6f);
}

TEST(RecipeLoader, LayersInheritTopLevelSoundButNotVolumeOrStart) {
  SoundRecipe r = ParseOk(R"({"kind": "effect", "wave": "saw", "release": 0.5, "duration": 0.2, "volume": 0.5,
                              "layers": [{"frequency": 100, "start": 0.3},
                                         {"frequency": 200, "wave": "sine", "volume": 0.25}]})");
  ASSERT_EQ(r.layers.size(), 2u);
  EXPECT_EQ(r.layers[0].timbre.wave, Wave::Saw);
  EXPECT_EQ(r.layers[1].timbre.wave, Wave::Sine);
  EXPECT_FLOAT_EQ(r.layers[0].timbre.release, 0.5f);
  // The top-level 0.5 is the gain of the whole sound; inherited here as well, it would count
  // twice.
  EXPECT_FLOAT_EQ(r.layers[0].timbre.volume, 1.0f);
  EXPECT_FLOAT_EQ(r.layers[1].timbre.volume, 0.25f);
  EXPECT_FLOAT_EQ(r.volume, 0.5f);  // master gain
  EXPECT_FLOAT_EQ(r.layers[1].notes.at(0).start, 0.0f);
  // Layer 0 ends at 0.3 + 0.2 + 0.5 = 1.0 s, layer 1 already at 0.7 s because it does not inherit
  // the start.
  EXPECT_FLOAT_EQ(r.length, 0.3f + 0.2f + 0.5f);  // the latest layer's end, release included
}

TEST(RecipeLoader, MusicTimesTracksInBeats) {
  // Stops inside the list of tracks: each recipe below closes the bracket and adds its own ending.
  const char* base = R"({"kind": "music", "bpm": 120, "instruments": {"pad": {"release": 0.4, "volume": 0.5}},
    "tracks": [{"instrument": "pad", "notes": "C4 D4", "step": 0.5, "repeat": 2, "volume": 0.5},
               {"instrument": "pad", "notes": [["E4", 1]], "start": 1})";
  SoundRecipe loop = ParseOk(std::string(base) + R"(], "loop": true})");
  ASSERT_EQ(loop.layers.size(), 2u);
  const auto& first = loop.layers[0].notes;
  // Two notes, played twice.
  ASSERT_EQ(first.size(), 4u);
  EXPECT_FLOAT_EQ(first[3].start, 0.75f);  // a beat is 0.5 s, a step a quarter second
  EXPECT_FLOAT_EQ(first[3].length, 0.25f);
  EXPECT_FLOAT_EQ(loop.layers[0].timbre.volume, 0.25f);  // instrument times track
  EXPECT_FLOAT_EQ(loop.layers[1].notes.at(0).start, 0.5f);
  // Four steps of half a beat are 2 beats, or 1 s, and the second track also ends at beat 2. The
  // release of 0.4 s adds nothing here.
  EXPECT_FLOAT_EQ(loop.length, 1.0f);  // a loop is exactly its beats long; tails wrap

  SoundRecipe once = ParseOk(std::string(base) + R"(]})");
  EXPECT_FLOAT_EQ(once.length, 1.4f);  // not looping: the last release rings out

  SoundRecipe longer = ParseOk(std::string(base) + R"(], "loop": true, "length": 8})");
  // A given length is in beats too: 8 beats of 0.5 s, longer than the notes need.
  EXPECT_FLOAT_EQ(longer.length, 4.0f);
}

}  // namespace
}  // namespace Engine
