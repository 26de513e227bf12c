/*
 * Turns the JSON text of a sound recipe into a SoundRecipe whose notes carry start and length in
 * seconds. Parse decodes the text and hands it to ParseRoot, which reads the common fields and
 * passes the rest to ParseEffect or ParseMusic; both end in PlaceNotes or a single held note, one
 * SynthLayer per layer or track. Length and workload are judged last, once all notes are laid out.
 * Readers report a fault by throwing through Fail, and Parse turns that into the caller's message.
 * The recipe is filled in place along the way, but a caller receives it only when every check has
 * passed.
 */
#include "engine/audio/RecipeLoader.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/content/Codec.hpp"
#include "engine/content/JsonText.hpp"

namespace Engine {
namespace {

using json = nlohmann::json;

// Carries a fault from any depth of the readers up to Parse, which catches it. An empty pointer
// means the root value.
struct RecipeError {
  std::string pointer;
  std::string message;
};

// Being noreturn, it lets a reader use a value right after its check, and lets ParseWave end
// without a return.
[[noreturn]] void Fail(const std::string& pointer, std::string message) {
  throw RecipeError{pointer, std::move(message)};
}

std::string Child(const std::string& pointer, std::string_view key) { return PointerChild(pointer, key); }
// An index is digits only, so it needs none of the escaping a JSON pointer asks of "~" and "/" in
// a key.
std::string Child(const std::string& pointer, size_t index) { return pointer + "/" + std::to_string(index); }

// %g keeps six significant digits and drops trailing zeros, so a bound held as a float reads as
// written: 0.01f prints as 0.01, not 0.00999999978.
std::string FormatNumber(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

std::string Shown(const json& v) { return JsonPreview(v, 40); }

struct Range {
  float lo, hi;
};

// --- field readers -------------------------------------------------------------------------

using Keys = std::vector<std::string_view>;

// The allowed names come in groups so that callers can join the shared timbre and note keys with
// their own. It is also the type check for the object: the lookups that follow rely on it having
// refused lists, strings and null.
void CheckKeys(const json& obj, const std::string& pointer, std::initializer_list<Keys> allowed) {
  if (!obj.is_object()) Fail(pointer, "expected an object, got " + Shown(obj));
  for (const auto& item : obj.items()) {
    bool known = false;
    for (const Keys& keys : allowed)
      for (std::string_view k : keys) known = known || k == item.key();
    if (known) continue;
    // The message is made only for a fault: this runs for every field of every recipe.
    std::string list;
    for (const Keys& keys : allowed)
      for (std::string_view k : keys) list += (list.empty() ? "" : ", ") + std::string(k);
    Fail(Child(pointer, item.key()), "unknown field (known: " + list + ")");
  }
}

float AsNumber(const json& v, const std::string& pointer, Range r) {
  // The 0.0 only avoids calling get on a value that is no number. Zero lies inside several ranges,
  // so the type has to be tested again below.
  const double d = v.is_number() ? v.get<double>() : 0.0;
  if (!v.is_number() || !std::isfinite(d) || d < r.lo || d > r.hi)
    Fail(pointer,
         "expected a number from " + FormatNumber(r.lo) + " to " + FormatNumber(r.hi) + ", got " + Shown(v));
  return static_cast<float>(d);
}

// A missing key leaves `out` as it was, which is how defaults work here: the caller sets the
// default first. The contains test must come before obj[key], since indexing a const json object
// with an absent key is undefined.
void ReadNumber(const json& obj, const std::string& pointer, const char* key, Range r, float& out) {
  if (obj.contains(key)) out = AsNumber(obj[key], Child(pointer, key), r);
}

// For fields without a sensible default, such as "bpm": absence is a fault of its own, reported at
// the pointer the field would have had.
float RequireNumber(const json& obj, const std::string& pointer, const char* key, Range r) {
  if (!obj.contains(key)) {
    Fail(Child(pointer, key),
         "missing; expected a number from " + FormatNumber(r.lo) + " to " + FormatNumber(r.hi));
  }
  return AsNumber(obj[key], Child(pointer, key), r);
}

int ReadInteger(const json& obj, const std::string& pointer, const char* key, int lo, int hi, int fallback) {
  if (!obj.contains(key)) return fallback;
  const json& v = obj[key];
  // The type test is about how the number is written: 4 is an integer, 4.0 is a float and is
  // refused.
  if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi) {
    Fail(Child(pointer, key), "expected a whole number from " + std::to_string(lo) + " to " +
                                  std::to_string(hi) + ", got " + Shown(v));
  }
  return static_cast<int>(v.get<long long>());
}

void ReadBool(const json& obj, const std::string& pointer, const char* key, bool& out) {
  if (!obj.contains(key)) return;
  if (!obj[key].is_boolean()) Fail(Child(pointer, key), "expected true or false, got " + Shown(obj[key]));
  out = obj[key].get<bool>();
}

// Without a seed the recipe gets 1, so the same text gives the same seed each time. Negative and
// fractional numbers fail the unsigned test before the 32-bit limit is looked at.
uint32_t ReadSeed(const json& obj, const std::string& pointer) {
  if (!obj.contains("seed")) return 1;
  const json& v = obj["seed"];
  if (!v.is_number_unsigned() || v.get<unsigned long long>() > 0xFFFFFFFFull) {
    Fail(Child(pointer, "seed"), "expected a whole number from 0 to 4294967295, got " + Shown(v));
  }
  return static_cast<uint32_t>(v.get<unsigned long long>());
}

// --- sound fields --------------------------------------------------------------------------

const Keys kTimbreKeys = {"wave",    "duty",  "noise",   "attack",  "decay", "sustain",
                          "release", "slide", "vibrato", "lowpass", "pan"};
constexpr Range kSeconds{0.0f, 10.0f};
constexpr Range kLevel{0.0f, 1.0f};
constexpr Range kGain{0.0f, 2.0f};
// Starts at 1 because a frequency of 0 marks a rest in NoteWord; a written frequency can therefore
// not turn into silence.
constexpr Range kHertz{1.0f, 20000.0f};

Wave ParseWave(const json& v, const std::string& pointer) {
  static const std::map<std::string, Wave, std::less<>> waves = {{"square", Wave::Square},
                                                                 {"sine", Wave::Sine},
                                                                 {"triangle", Wave::Triangle},
                                                                 {"saw", Wave::Saw},
                                                                 {"noise", Wave::Noise}};
  // A value that is no string drops through to the same message as an unknown name.
  if (v.is_string()) {
    auto it = waves.find(v.get<std::string>());
    if (it != waves.end()) return it->second;
  }
  Fail(pointer, "expected \"square\", \"sine\", \"triangle\", \"saw\" or \"noise\", got " + Shown(v));
}

// Overwrites only the fields that are present, so `t` may arrive holding defaults. "volume" is
// left to the callers, because at the root of an effect it is the master gain and not part of the
// timbre. Unknown keys must have been refused by the caller's CheckKeys.
void ReadTimbre(const json& obj, const std::string& pointer, Timbre& t) {
  if (obj.contains("wave")) t.wave = ParseWave(obj["wave"], Child(pointer, "wave"));
  ReadNumber(obj, pointer, "duty", {0.01f, 0.99f}, t.duty);
  ReadNumber(obj, pointer, "noise", kLevel, t.noise);
  ReadNumber(obj, pointer, "attack", kSeconds, t.attack);
  ReadNumber(obj, pointer, "decay", kSeconds, t.decay);
  ReadNumber(obj, pointer, "sustain", kLevel, t.sustain);
  ReadNumber(obj, pointer, "release", kSeconds, t.release);
  ReadNumber(obj, pointer, "slide", {-48.0f, 48.0f}, t.slide);
  ReadNumber(obj, pointer, "lowpass", {0.0f, 20000.0f}, t.lowpass);
  ReadNumber(obj, pointer, "pan", {-1.0f, 1.0f}, t.pan);
  // Depth and rate are both required, so a layer's vibrato replaces an inherited one whole instead
  // of mixing with it.
  if (obj.contains("vibrato")) {
    std::string at = Child(pointer, "vibrato");
    CheckKeys(obj["vibrato"], at, {{"depth", "rate"}});
    t.vibrato.depth = RequireNumber(obj["vibrato"], at, "depth", {0.0f, 12.0f});
    t.vibrato.rate = RequireNumber(obj["vibrato"], at, "rate", {0.1f, 50.0f});
  }
}

// --- notes ---------------------------------------------------------------------------------

/// A parsed note before timing is known: `length` is in words (text form) or units (list form).
struct NoteWord {
  float frequency = 0.0f;  // 0 rests
  float length = 1.0f;
};
// One flag serves the whole list, since ParseNotes accepts either text or pairs and never a mix.
struct NoteList {
  std::vector<NoteWord> words;
  bool inSteps = false;  // lengths count steps rather than seconds or beats
};

// Accepts a letter in either case, an optional "#" or "b", and one octave digit from 0 to 8. A "b"
// is a flat only in second place, so "bb5" is B flat. Anything else gives nullopt, and the caller
// words the message.
std::optional<float> NoteFrequency(std::string_view name) {
  static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2) return std::nullopt;
  char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  if (letter < 'A' || letter > 'G') return std::nullopt;
  // Semitones count from C, the note where an octave number starts. Bb5 gives 11 - 1 = 10, then (5
  // + 1) * 12 + 10 = MIDI note 82; Cb4 gives -1 and so 59, the same as B3.
  int semitone = kSemitone[letter - 'A'];
  size_t i = 1;
  if (name[i] == '#')
    ++semitone, ++i;
  else if (name[i] == 'b')
    --semitone, ++i;
  // The size comparison has to stand first: for "F#" the index is already at the end, and the
  // digit tests would read past the name.
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return std::nullopt;
  int octave = name[i] - '0';
  return Synth::MidiToFrequency(static_cast<float>((octave + 1) * 12 + semitone));
}

const char* kNoteHelp = "expected a note like C4, F#3 or Bb5, \".\" for a rest or \"-\" to hold";

/// Appends the words of one line of note text.
void ParseNoteText(const std::string& text, const std::string& pointer, NoteList& list) {
  std::istringstream in(text);
  std::string word;
  // The index counts bars too, so the word number in a message matches what one counts in the
  // text.
  for (int index = 1; in >> word; ++index) {
    // A bar must stand alone between spaces; "C4|" is taken as a note name and refused.
    if (word == "|") continue;
    const auto where = [index] { return " (word " + std::to_string(index) + ")"; };
    std::string name = word;
    float steps = 1.0f;
    if (size_t colon = word.find(':'); colon != std::string::npos) {
      name = word.substr(0, colon);
      char* end = nullptr;
      std::string count = word.substr(colon + 1);
      steps = std::strtof(count.c_str(), &end);
      // An empty count needs its own test, as strtof on "" also stops at the terminator. Writing
      // the range as a negated condition refuses NaN as well. "G4:2" gives the name G4 and 2
      // steps, and fractions such as ":0.5" are fine.
      if (count.empty() || *end != '\0' || !(steps > 0.0f && steps <= 64.0f)) {
        Fail(pointer, "bad length in \"" + word + "\"" + where() + ": expected \":n\" with n from 0 to 64");
      }
    }
    if (name == "-") {
      if (list.words.empty()) Fail(pointer, "\"-\" holds the previous note, but there is none" + where());
      // Lengthens whatever came last, a rest included: "C4 - -" is one note of 3 steps, and "-:2"
      // adds 2. The list is shared by all lines of the text, so a hold may open a line and
      // continue the note of the line before.
      list.words.back().length += steps;
    } else if (name == ".") {
      list.words.push_back({0.0f, steps});
    } else if (auto f = NoteFrequency(name)) {
      list.words.push_back({*f, steps});
    } else {
      Fail(pointer, "bad note \"" + word + "\"" + where() + ": " + kNoteHelp);
    }
  }
}

// The length is explicit here, so there is no "-" form. A frequency given as a number must lie in
// kHertz, which leaves "." as the way to write a rest.
NoteWord ParseNotePair(const json& pair, const std::string& pointer) {
  if (!pair.is_array() || pair.size() != 2) Fail(pointer, "expected [note, length], got " + Shown(pair));
  NoteWord word;
  const json& note = pair[0];
  if (note.is_number()) {
    word.frequency = AsNumber(note, Child(pointer, 0), kHertz);
  } else if (note.is_string() && note.get<std::string>() == ".") {
    word.frequency = 0.0f;
  } else if (auto f = note.is_string() ? NoteFrequency(note.get<std::string>()) : std::nullopt) {
    word.frequency = *f;
  } else {
    Fail(Child(pointer, 0), std::string(kNoteHelp) + " (or a frequency in Hz), got " + Shown(note));
  }
  word.length = AsNumber(pair[1], Child(pointer, 1), {0.001f, 1000.0f});
  return word;
}

/// Note text, a list of lines of note text, or a list of [note, length].
NoteList ParseNotes(const json& v, const std::string& pointer) {
  NoteList list;
  if (v.is_string()) {
    list.inSteps = true;
    ParseNoteText(v.get<std::string>(), pointer, list);
  } else if (v.is_array() && !v.empty() && v[0].is_string()) {
    // The first element decides the form of the whole list; an element of the other kind is
    // reported at its own index.
    list.inSteps = true;
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_string()) Fail(Child(pointer, i), "expected a line of note text, got " + Shown(v[i]));
      ParseNoteText(v[i].get<std::string>(), Child(pointer, i), list);
    }
  } else if (v.is_array()) {
    for (size_t i = 0; i < v.size(); ++i) list.words.push_back(ParseNotePair(v[i], Child(pointer, i)));
  } else {
    Fail(pointer, "expected note text or a list of [note, length], got " + Shown(v));
  }
  // Catches an empty list, blank text and text of bars alone. A list of nothing but rests does
  // pass, and places no notes.
  if (list.words.empty()) Fail(pointer, "no notes");
  return list;
}

/// Lays the words end to end from `start`; `unit` converts a list length, `step` a word.
float PlaceNotes(const NoteList& list, float start, float step, float unit, std::vector<SynthNote>& out) {
  float at = start;
  for (const NoteWord& w : list.words) {
    // All three factors end in seconds. In steps of 0.125 s, "G4:2" lasts 0.25 s; a pair [note, 1]
    // in music at 120 bpm has a unit of 0.5 s and lasts that long.
    float length = w.length * (list.inSteps ? step : unit);
    if (w.frequency > 0.0f) out.push_back({w.frequency, at, length});
    at += length;
  }
  // Trailing rests are included and the release is not, so a repeated track can start its next
  // round exactly here.
  return at;
}

// Takes the latest end over all notes, with the release ringing on after each; trailing rests do
// not count, and a layer without notes ends at 0.
float LayerEnd(const SynthLayer& layer) {
  float end = 0.0f;
  for (const SynthNote& n : layer.notes) end = std::max(end, n.start + n.length + layer.timbre.release);
  return end;
}

// --- effects -------------------------------------------------------------------------------

const Keys kNoteKeys = {"frequency", "duration", "notes", "step"};

/// A layer as written, before its defaults are final.
struct LayerSpec {
  Timbre timbre;
  // Optional, so that a field given nowhere can be told from a given one; ResolveLayer decides
  // whether its absence matters.
  std::optional<float> frequency, duration;
  std::optional<NoteList> notes;
  float step = 0.125f;
  float start = 0.0f;
};

// Runs on the root first and then on a copy of that result for each layer, so a field the layer
// omits keeps the root's value. "volume" and "start" are missing here on purpose: ParseEffect
// reads them for a layer alone.
void ReadLayerFields(const json& obj, const std::string& pointer, LayerSpec& desc) {
  ReadTimbre(obj, pointer, desc.timbre);
  if (obj.contains("frequency"))
    desc.frequency = AsNumber(obj["frequency"], Child(pointer, "frequency"), kHertz);
  if (obj.contains("duration")) {
    desc.duration = AsNumber(obj["duration"], Child(pointer, "duration"), {0.001f, 60.0f});
  }
  if (obj.contains("notes")) desc.notes = ParseNotes(obj["notes"], Child(pointer, "notes"));
  ReadNumber(obj, pointer, "step", {0.001f, 10.0f}, desc.step);
}

// Makes the final notes once defaults and own fields are merged. Notes win over frequency and
// duration, even when the notes were inherited from the root.
SynthLayer ResolveLayer(const LayerSpec& desc, const std::string& pointer) {
  SynthLayer layer{desc.timbre, {}};
  if (desc.notes) {
    // The unit is 1 because pair lengths in an effect are already seconds.
    PlaceNotes(*desc.notes, desc.start, desc.step, 1.0f, layer.notes);
    return layer;
  }
  if (!desc.duration) Fail(pointer, "needs a \"duration\" (or \"notes\")");
  // The fallback serves noise only; for any other wave the next test refuses a missing frequency.
  float frequency = desc.frequency.value_or(8000.0f);
  if (!desc.frequency && desc.timbre.wave != Wave::Noise)
    Fail(pointer, "needs a \"frequency\" (or \"notes\")");
  layer.notes.push_back({frequency, desc.start, *desc.duration});
  return layer;
}

void ParseEffect(const json& root, SoundRecipe& recipe) {
  CheckKeys(root, "", {{"kind", "seed", "volume", "loop", "layers"}, kTimbreKeys, kNoteKeys});
  // With "layers" present the root is never resolved itself, so it may lack a duration or
  // frequency as long as each layer ends up with what it needs.
  LayerSpec base;
  ReadLayerFields(root, "", base);
  if (!root.contains("layers")) {
    recipe.layers.push_back(ResolveLayer(base, ""));
    return;
  }
  const json& layers = root["layers"];
  if (!layers.is_array() || layers.empty())
    Fail("/layers", "expected a list of layers, got " + Shown(layers));
  for (size_t i = 0; i < layers.size(); ++i) {
    std::string at = Child("/layers", i);
    // Tested inside the loop so that the pointer names the first layer too many, /layers/64.
    if (i >= static_cast<size_t>(RecipeLoader::kMaxLayers))
      Fail(at, "more than " + std::to_string(RecipeLoader::kMaxLayers) + " layers in one sound");
    CheckKeys(layers[i], at, {kTimbreKeys, kNoteKeys, {"volume", "start"}});
    // A fresh copy for each layer keeps one layer's fields from leaking into the next.
    LayerSpec desc = base;
    ReadLayerFields(layers[i], at, desc);
    ReadNumber(layers[i], at, "volume", kGain, desc.timbre.volume);
    ReadNumber(layers[i], at, "start", {0.0f, 60.0f}, desc.start);
    recipe.layers.push_back(ResolveLayer(desc, at));
  }
}

// --- music ---------------------------------------------------------------------------------

std::map<std::string, Timbre> ParseInstruments(const json& root) {
  if (!root.contains("instruments")) Fail("/instruments", "missing; expected an object of named instruments");
  const json& all = root["instruments"];
  if (!all.is_object() || all.empty())
    Fail("/instruments", "expected an object of named instruments, got " + Shown(all));
  std::map<std::string, Timbre> out;
  for (const auto& item : all.items()) {
    std::string at = Child("/instruments", item.key());
    CheckKeys(item.value(), at, {kTimbreKeys, {"volume"}});
    // Each instrument starts from the plain Timbre defaults; nothing is shared between
    // instruments.
    Timbre t;
    ReadTimbre(item.value(), at, t);
    ReadNumber(item.value(), at, "volume", kGain, t.volume);
    out.emplace(item.key(), t);
  }
  return out;
}

// The reference points into the caller's map, which has to outlive its use. ParseTrack copies the
// timbre into its layer at once.
const Timbre& FindInstrument(const std::map<std::string, Timbre>& instruments, const json& track,
                             const std::string& pointer) {
  std::string at = Child(pointer, "instrument");
  if (!track.contains("instrument")) Fail(at, "missing; expected the name of an instrument");
  const json& name = track["instrument"];
  // A name that is no string is treated as not found, so both faults get the message listing the
  // defined instruments.
  auto it = name.is_string() ? instruments.find(name.get<std::string>()) : instruments.end();
  if (it == instruments.end()) {
    std::string names;
    for (const auto& [key, value] : instruments) names += (names.empty() ? "" : ", ") + key;
    Fail(at, "unknown instrument " + Shown(name) + " (defined: " + names + ")");
  }
  return it->second;
}

/// Returns where the track ends, in beats.
float ParseTrack(const json& track, const std::string& pointer,
                 const std::map<std::string, Timbre>& instruments, float beat, SoundRecipe& recipe) {
  CheckKeys(track, pointer, {{"instrument", "notes", "step", "volume", "pan", "repeat", "start"}});
  // The copy matters: pan and volume are changed below for this track, and other tracks may use
  // the same instrument.
  SynthLayer layer{FindInstrument(instruments, track, pointer), {}};
  if (!track.contains("notes")) Fail(Child(pointer, "notes"), "missing; expected a text or list of notes");
  NoteList notes = ParseNotes(track["notes"], Child(pointer, "notes"));
  float step = 1.0f, volume = 1.0f, start = 0.0f;
  ReadNumber(track, pointer, "step", {0.01f, 64.0f}, step);
  ReadNumber(track, pointer, "volume", kGain, volume);
  ReadNumber(track, pointer, "pan", {-1.0f, 1.0f}, layer.timbre.pan);
  ReadNumber(track, pointer, "start", {0.0f, 4096.0f}, start);
  int repeat = ReadInteger(track, pointer, "repeat", 1, 256, 1);
  // Checked before any note is laid out, so a large repeat costs nothing: 100 words 256 times
  // would be 25600 and is refused. Rests count here, unlike in CheckWork.
  if (notes.words.size() * static_cast<size_t>(repeat) > static_cast<size_t>(RecipeLoader::kMaxNotes))
    Fail(pointer, "plays " + std::to_string(notes.words.size()) + " notes " + std::to_string(repeat) +
                      " times; at most " + std::to_string(RecipeLoader::kMaxNotes) + " notes make one sound");
  // Volume scales the instrument's own, 0.5 on 0.5 giving 0.25, while the track's pan replaces the
  // instrument's.
  layer.timbre.volume *= volume;
  float at = start * beat;
  // Each round starts where the one before ended, rests included, so a pattern keeps its rhythm
  // across repeats.
  for (int r = 0; r < repeat; ++r) at = PlaceNotes(notes, at, step * beat, beat, layer.notes);
  recipe.layers.push_back(std::move(layer));
  // Back to beats, the unit in which ParseMusic compares tracks and reads "length".
  return at / beat;
}

void ParseMusic(const json& root, SoundRecipe& recipe) {
  CheckKeys(root, "", {{"kind", "seed", "volume", "loop", "bpm", "length", "instruments", "tracks"}});
  // Seconds per beat: 120 bpm gives 0.5. The lower bound on bpm also rules out a division by zero.
  float beat = 60.0f / RequireNumber(root, "", "bpm", {20.0f, 400.0f});
  auto instruments = ParseInstruments(root);
  if (!root.contains("tracks")) Fail("/tracks", "missing; expected a list of tracks");
  const json& tracks = root["tracks"];
  if (!tracks.is_array() || tracks.empty())
    Fail("/tracks", "expected a list of tracks, got " + Shown(tracks));
  float beats = 0.0f;
  for (size_t i = 0; i < tracks.size(); ++i) {
    if (i >= static_cast<size_t>(RecipeLoader::kMaxLayers))
      Fail(Child("/tracks", i),
           "more than " + std::to_string(RecipeLoader::kMaxLayers) + " tracks in one sound");
    beats = std::max(beats, ParseTrack(tracks[i], Child("/tracks", i), instruments, beat, recipe));
  }
  // The longest track is only the default; a written "length" replaces it, whether shorter or
  // longer. 16 beats at 120 bpm become 8 s.
  ReadNumber(root, "", "length", {0.25f, 4096.0f}, beats);
  recipe.length = beats * beat;
}

// --- whole recipe --------------------------------------------------------------------------

void CheckWork(const SoundRecipe& recipe) {
  size_t notes = 0;
  // A double, so that thousands of short lengths add up without the rounding a float sum would
  // gather.
  double voiceSeconds = 0.0;
  for (size_t l = 0; l < recipe.layers.size(); ++l) {
    const SynthLayer& layer = recipe.layers[l];
    notes += layer.notes.size();
    for (const SynthNote& n : layer.notes) voiceSeconds += n.length + layer.timbre.release;
    const std::string at = Child(recipe.music ? "/tracks" : "/layers", l);
    if (notes > static_cast<size_t>(RecipeLoader::kMaxNotes))
      Fail(at, "brings the sound to more than " + std::to_string(RecipeLoader::kMaxNotes) + " notes");
    if (voiceSeconds > RecipeLoader::kMaxVoiceSeconds)
      Fail(at, "brings the notes of the sound to " + FormatNumber(voiceSeconds) +
                   " s of voice together; at most " + FormatNumber(RecipeLoader::kMaxVoiceSeconds) +
                   " s are made for one sound");
  }
}

// The kind is settled first because it selects which keys are legal. Seed, volume and loop are
// read before the key check in ParseMusic or ParseEffect, so a bad value there is reported ahead
// of an unknown field.
void ParseRoot(const json& root, SoundRecipe& recipe) {
  if (!root.is_object()) Fail("", "expected an object, got " + Shown(root));
  if (!root.contains("kind")) Fail("/kind", "missing; expected \"effect\" or \"music\"");
  const json& kind = root["kind"];
  // Comparing json with a string is simply false for other types, so a kind of 3 or null reaches
  // the message below without an exception.
  recipe.music = kind == "music";
  if (!recipe.music && kind != "effect")
    Fail("/kind", "expected \"effect\" or \"music\", got " + Shown(kind));
  recipe.seed = ReadSeed(root, "");
  ReadNumber(root, "", "volume", kGain, recipe.volume);
  ReadBool(root, "", "loop", recipe.loop);
  if (recipe.music)
    ParseMusic(root, recipe);
  else
    ParseEffect(root, recipe);
  // A sound played once has to last until its final release has died away: music of 8 s whose last
  // note ends there with a release of 0.5 s becomes 8.5 s. The max only ever lengthens. Looped
  // music keeps its length in beats, so that the loop stays in time.
  if (!recipe.loop) {
    for (const SynthLayer& layer : recipe.layers) recipe.length = std::max(recipe.length, LayerEnd(layer));
  }
  if (recipe.length > RecipeLoader::kMaxLength) {
    Fail("", "the sound would last " + FormatNumber(recipe.length) + " s; at most " +
                 FormatNumber(RecipeLoader::kMaxLength) + " s are allowed");
  }
  if (recipe.length <= 0.0f) Fail("", "the sound has no length");
  CheckWork(recipe);
}

}  // namespace

std::optional<SoundRecipe> RecipeLoader::Parse(std::string_view text, std::string_view file,
                                               std::string* error) {
  // Returns nullopt so that a failing path can report and return in one statement; `error` may be
  // null.
  auto report = [&](const std::string& message) {
    if (error) *error = std::string(file) + ": " + message;
    return std::nullopt;
  };
  json root;
  std::string why;
  if (!ParseJsonText(text, root, &why)) return report(why);
  SoundRecipe recipe;
  // Only RecipeError is caught. A reader must therefore test a value's type before calling get, or
  // an exception of the JSON library would pass through to the caller.
  try {
    ParseRoot(root, recipe);
  } catch (const RecipeError& e) {
    return report((e.pointer.empty() ? std::string("(root)") : e.pointer) + ": " + e.message);
  }
  return recipe;
}

std::optional<SoundRecipe> RecipeLoader::Load(const std::filesystem::path& path, std::string* error) {
  std::string text, why;
  // A read failure is reported without a JSON pointer, as there is no document yet to point into.
  if (!ReadSmallFile(path, text, &why, kMaxJsonFileBytes)) {
    if (error) *error = path.generic_string() + ": " + why;
    return std::nullopt;
  }
  // The temporary path string lives until the call returns, which is long enough because Parse
  // copies the name into its message.
  return Parse(text, path.generic_string(), error);
}

}  // namespace Engine
