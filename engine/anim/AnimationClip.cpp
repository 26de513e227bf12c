/*
 * Reads an animation clip from JSON into curves and events, and computes the value of a curve at a
 * given time. AnimationClip::Read passes each curve and event to its own reader along with the
 * path of that value, so that errors put into the LoadContext point at the right spot. Within a
 * curve the property is settled first, because it decides which eases and key values are allowed.
 * Reading mostly goes on after a mistake so that one run reports many, and the clip counts as good
 * only if no error was added. Evaluation does no checks of its own and relies on the non-empty,
 * time-ordered keys that reading demands.
 */
#include "engine/anim/AnimationClip.hpp"

#include <algorithm>
#include <cmath>

#include "engine/content/AssetDatabase.hpp"
#include "engine/content/Codec.hpp"
#include "engine/content/Registry.hpp"

namespace Engine {

// ---- evaluation ------------------------------------------------------------------------------

float ApplyEase(AnimationEase ease, float u) {
  // Turns progress between two keys, 0 to 1, into the share of the next key's value to mix in.
  // Apart from Step, the curves start at 0 and end at 1, so a segment meets its keys without a
  // jump.
  switch (ease) {
    case AnimationEase::Linear:
      return u;
    case AnimationEase::Step:
      // A share of 0 holds the earlier key's value for the whole segment.
      return 0.0f;
    case AnimationEase::EaseIn:
      return u * u;
    case AnimationEase::EaseOut:
      return 1.0f - (1.0f - u) * (1.0f - u);
    case AnimationEase::EaseInOut:
      // Two parabolas that meet at 0.5: progress 0.25 gives 0.125 and 0.75 gives 0.875.
      return u < 0.5f ? 2.0f * u * u : 1.0f - 2.0f * (1.0f - u) * (1.0f - u);
    case AnimationEase::Back: {
      constexpr float c1 = 1.70158f;
      constexpr float c3 = c1 + 1.0f;
      float v = u - 1.0f;
      // Overshoots the target and comes back: progress 0.5 already gives about 1.09. Values mixed
      // with it can therefore lie outside the range of the two keys.
      return 1.0f + c3 * v * v * v + c1 * v * v;
    }
  }
  return u;
}

// Finds the last key at or before t, or key 0 if t lies before them all. With keys at 0, 0.5 and
// 1, both 0.5 and 0.7 give index 1. Where two keys share a time the later one wins, which allows a
// sudden jump. The keys must be in time order for the binary search.
size_t AnimationCurve::KeyAt(float t) const {
  auto it = std::upper_bound(keys.begin(), keys.end(), t,
                             [](float time, const AnimationKey& k) { return time < k.time; });
  return it == keys.begin() ? 0 : static_cast<size_t>(it - keys.begin()) - 1;
}

// Needs at least one key. Times before the first key or after the last one hold that key's value.
std::array<float, 4> AnimationCurve::Evaluate(float t) const {
  size_t i = KeyAt(t);
  const AnimationKey& a = keys[i];
  if (i + 1 >= keys.size() || t <= a.time || ease == AnimationEase::Step) return a.value;
  const AnimationKey& b = keys[i + 1];
  // The divisor cannot be zero: KeyAt picked the last key not after t, so b is later than t and a
  // is earlier. With value 10 at time 0 and 20 at time 2, t = 0.5 gives 12.5 with Linear and
  // 10.625 with EaseIn.
  float u = ApplyEase(ease, (t - a.time) / (b.time - a.time));
  std::array<float, 4> out;
  for (size_t c = 0; c < out.size(); ++c) out[c] = a.value[c] + (b.value[c] - a.value[c]) * u;
  return out;
}

namespace {
struct PropertyName {
  const char* name;
  AnimationProperty property;
};
// Used both ways: from text to property when reading, and back to text for messages. The field
// kinds are absent because they are written as "Type.field". The error text in ReadProperty
// repeats these names by hand, so a new entry has to be added there too.
constexpr PropertyName kProperties[] = {
    {"position", AnimationProperty::Position}, {"scale", AnimationProperty::Scale},
    {"rotation", AnimationProperty::Rotation}, {"color", AnimationProperty::Color},
    {"alpha", AnimationProperty::Alpha},       {"sprite", AnimationProperty::Sprite},
    {"active", AnimationProperty::Active},     {"fill", AnimationProperty::Fill},
};
struct EaseName {
  const char* name;
  AnimationEase ease;
};
// ReadEase repeats these names in its error text, so the two must be changed together.
constexpr EaseName kEases[] = {
    {"linear", AnimationEase::Linear},       {"step", AnimationEase::Step},
    {"easeIn", AnimationEase::EaseIn},       {"easeOut", AnimationEase::EaseOut},
    {"easeInOut", AnimationEase::EaseInOut}, {"back", AnimationEase::Back},
};
}  // namespace

std::string AnimationCurve::PropertyName() const {
  // Field curves have no entry in the table, so their name is put together from the component type
  // and the field.
  if (field && componentType) return componentType->name + "." + field->name;
  for (const auto& p : kProperties)
    if (p.property == property) return p.name;
  return "?";
}

// ---- reading ---------------------------------------------------------------------------------

namespace detail {

// Asks for the key as a child of the empty path and drops the leading separator, since callers put
// their own "/" in front.
std::string PointerKey(const std::string& key) { return PointerChild("", key).substr(1); }

// Reports each unknown key but returns nothing, so the caller reads on. The clip still fails in
// the end, through the error count.
void CheckKeys(const json& j, std::initializer_list<const char*> allowed, LoadContext& ctx,
               const std::string& p) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return it.key() == a; });
    if (known) continue;
    std::string names;
    for (const char* a : allowed) names += (names.empty() ? "" : ", ") + std::string(a);
    ctx.Error(p + "/" + PointerKey(it.key()), "unknown key \"" + it.key() + "\" (known: " + names + ")");
  }
}

}  // namespace detail

namespace {

using detail::CheckKeys;
using detail::JsonTypeName;
using detail::PointerKey;

// Such curves hold true or false, which cannot be mixed, so they may only step.
bool IsBoolCurve(const AnimationCurve& c) {
  return c.property == AnimationProperty::Active || c.property == AnimationProperty::FieldBool;
}

// "Type.field": a registered component type and one of its float, bool or Color fields.
bool ReadFieldProperty(const std::string& text, AnimationCurve& c, LoadContext& ctx, const std::string& p) {
  // The caller has made sure that there is a dot with text on both sides. The split is at the
  // first dot, so "A.b.c" would look for field "b.c" in type "A".
  size_t dot = text.find('.');
  std::string typeName = text.substr(0, dot);
  std::string fieldName = text.substr(dot + 1);
  Registry::Instance().Finalize();  // fields of base types are found through the links
  const TypeInfo* type = Registry::Instance().Find(typeName);
  if (!type) {
    ctx.Error(p, "unknown component type \"" + typeName + "\" in property \"" + text + "\"");
    return false;
  }
  const FieldInfo* field = type->FindField(fieldName);
  if (!field) {
    ctx.Error(p, typeName + " has no field \"" + fieldName + "\"");
    return false;
  }
  // The curve keeps pointers to the registry's entries, and later code takes its name from them.
  // They are set before the field's kind is checked, so after a failure the curve is half filled
  // and must be dropped, as AnimationClip::Read does.
  c.componentType = type;
  c.field = field;
  // The kind of curve follows from which setter the field offers, as only float, bool and Color
  // values can be driven.
  if (field->setFloat)
    c.property = AnimationProperty::FieldFloat;
  else if (field->setBool)
    c.property = AnimationProperty::FieldBool;
  else if (field->setColor)
    c.property = AnimationProperty::FieldColor;
  else {
    ctx.Error(p, typeName + "." + fieldName + " is a " + field->typeName +
                     " field; animation drives float, bool and Color fields");
    return false;
  }
  return true;
}

// Tries the built-in names first and only then the "Type.field" form. A curve without a property
// arrives here as null and gets the first error.
bool ReadProperty(const json& j, AnimationCurve& c, LoadContext& ctx, const std::string& p) {
  if (!j.is_string()) {
    ctx.Error(p, "a curve needs a \"property\" string, got " + JsonTypeName(j));
    return false;
  }
  std::string text = j.get<std::string>();
  for (const auto& prop : kProperties)
    if (text == prop.name) {
      c.property = prop.property;
      return true;
    }
  size_t dot = text.find('.');
  // A dot at either end, as in ".x" or "x.", would leave an empty name, so it falls through to the
  // general error.
  if (dot != std::string::npos && dot > 0 && dot + 1 < text.size()) return ReadFieldProperty(text, c, ctx, p);
  ctx.Error(p, "unknown property \"" + text +
                   "\" (position, scale, rotation, color, alpha, sprite, active, fill, or Component.field)");
  return false;
}

// The property must be known before this runs, because sprite and bool curves accept no ease but
// "step".
bool ReadEase(const json& j, AnimationCurve& c, LoadContext& ctx, const std::string& p) {
  if (!j.is_string()) {
    ctx.Error(p, "expected an ease name, got " + JsonTypeName(j));
    return false;
  }
  std::string text = j.get<std::string>();
  for (const auto& e : kEases)
    if (text == e.name) {
      c.ease = e.ease;
      bool stepped = c.property == AnimationProperty::Sprite || IsBoolCurve(c);
      if (stepped && c.ease != AnimationEase::Step) {
        ctx.Error(p, c.PropertyName() + " keys always step: leave \"ease\" out or write \"step\"");
        return false;
      }
      return true;
    }
  ctx.Error(p, "unknown ease \"" + text + "\" (linear, step, easeIn, easeOut, easeInOut, back)");
  return false;
}

// Vector keys: a number (uniform scale, z angle) or a list of 2 or 3 numbers.
bool ReadVectorValue(const json& v, AnimationCurve& c, AnimationKey& k, int& dims, LoadContext& ctx,
                     const std::string& p) {
  // A single number is ambiguous for a position, so only scale and rotation take one.
  bool numberOk = c.property != AnimationProperty::Position;
  if (v.is_number() && numberOk) {
    dims = 1;
    if (!ReadAuthoredFloat(v, k.value[0], ctx, p)) return false;
    // The number is copied to all three axes and dims = 1 records the short form. A rotation of 90
    // is thus stored as 90, 90, 90, and only dims tells that it was written as a z angle.
    k.value[1] = k.value[2] = k.value[0];
    return true;
  }
  // Three numbers suit every vector property. Two are refused for rotation, where they would not
  // say which axes are meant.
  bool sizeOk =
      v.is_array() && (v.size() == 3 || (v.size() == 2 && c.property != AnimationProperty::Rotation));
  bool numbers = sizeOk && std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_number(); });
  if (!numbers) {
    const char* want = c.property == AnimationProperty::Position   ? "[x, y] or [x, y, z]"
                       : c.property == AnimationProperty::Rotation ? "a z angle or [x, y, z]"
                                                                   : "a number, [x, y] or [x, y, z]";
    ctx.Error(p, c.PropertyName() + " keys take " + std::string(want) + ", got " + JsonPreview(v));
    return false;
  }
  dims = static_cast<int>(v.size());
  for (size_t i = 0; i < v.size(); ++i)
    if (!ReadAuthoredFloat(v[i], k.value[i], ctx, p + "/" + std::to_string(i))) return false;
  return true;
}

// Stores an index into the curve's own list of names, in which each name appears once. Keys "a",
// "b", "a" give the list "a", "b" and the indices 0, 1, 0.
bool ReadSpriteValue(const json& v, AnimationCurve& c, AnimationKey& k, LoadContext& ctx,
                     const std::string& p, const AssetDatabase* assets) {
  if (!v.is_string() || v.get<std::string>().empty()) {
    ctx.Error(p, "sprite keys take a sprite name, got " + JsonPreview(v));
    return false;
  }
  std::string name = v.get<std::string>();
  // Without an asset database the name is accepted unchecked.
  if (assets && assets->Resolve("sprites", name, {".svg", ".png"}).empty()) {
    ctx.Error(p, "no sprite named \"" + name + "\" (sprites/" + name + ".svg or .png)");
    return false;
  }
  auto it = std::find(c.sprites.begin(), c.sprites.end(), name);
  // For a new name the search ends at the end of the list, so this is the index the name gets when
  // it is appended. It has to be computed before push_back, which can invalidate the iterator.
  k.sprite = static_cast<int>(it - c.sprites.begin());
  if (it == c.sprites.end()) c.sprites.push_back(name);
  return true;
}

// Only the vector properties set dims. The others leave the caller's value of 1, so their keys
// always agree in form.
bool ReadKeyValue(const json& v, AnimationCurve& c, AnimationKey& k, int& dims, LoadContext& ctx,
                  const std::string& p, const AssetDatabase* assets) {
  switch (c.property) {
    case AnimationProperty::Position:
    case AnimationProperty::Scale:
    case AnimationProperty::Rotation:
      return ReadVectorValue(v, c, k, dims, ctx, p);
    case AnimationProperty::Color:
    case AnimationProperty::FieldColor: {
      // The colour reader's result is judged by whether it added an error.
      size_t before = ctx.errorCount();
      Color col;
      Codec<Color>::Read(v, col, ctx, p);
      k.value = {col.r, col.g, col.b, col.a};
      return ctx.errorCount() == before;
    }
    case AnimationProperty::Alpha:
    case AnimationProperty::Fill:
    case AnimationProperty::FieldFloat:
      if (!v.is_number()) {
        ctx.Error(p, c.PropertyName() + " keys take a number, got " + JsonPreview(v));
        return false;
      }
      return ReadAuthoredFloat(v, k.value[0], ctx, p);
    case AnimationProperty::Active:
    case AnimationProperty::FieldBool:
      if (!v.is_boolean()) {
        ctx.Error(p, c.PropertyName() + " keys take true or false, got " + JsonPreview(v));
        return false;
      }
      // Booleans share the float storage, as 1 for true and 0 for false.
      k.value[0] = v.get<bool>() ? 1.0f : 0.0f;
      return true;
    case AnimationProperty::Sprite:
      return ReadSpriteValue(v, c, k, ctx, p, assets);
  }
  return false;
}

// Goes through all keys even after a bad one, so that each gets its own message, and returns false
// if any failed.
bool ReadKeys(const json& j, AnimationCurve& c, float length, LoadContext& ctx, const std::string& p,
              const AssetDatabase* assets) {
  if (!j.is_array() || j.empty()) {
    ctx.Error(p, "a curve needs \"keys\": a non-empty list of [time, value]");
    return false;
  }
  bool ok = true;
  int firstDims = 0;
  for (size_t i = 0; i < j.size(); ++i) {
    std::string kp = p + "/" + std::to_string(i);
    const json& e = j[i];
    if (!e.is_array() || e.size() != 2 || !e[0].is_number()) {
      ctx.Error(kp, "a key is [time, value], got " + JsonPreview(e));
      ok = false;
      continue;
    }
    AnimationKey k;
    k.time = e[0].get<float>();
    // Both ends count as inside, so a clip of length 2 may have keys at 0 and at 2. Equal times
    // pass the order check below, which refuses only a step back.
    if (k.time < 0.0f || k.time > length) {
      ctx.Error(kp + "/0",
                "key time " + JsonPreview(e[0]) + " is outside the clip (0 to " + json(length).dump() + ")");
      ok = false;
    } else if (!c.keys.empty() && k.time < c.keys.back().time) {
      ctx.Error(kp + "/0", "keys must be in time order: " + JsonPreview(e[0]) + " comes after " +
                               json(c.keys.back().time).dump());
      ok = false;
    }
    int dims = 1;
    if (!ReadKeyValue(e[1], c, k, dims, ctx, kp + "/1", assets)) {
      ok = false;
      continue;
    }
    // Zero means that no key has been read yet. The first readable key fixes the form for the
    // curve, so [1, 2] followed by [1, 2, 3] is an error.
    if (firstDims == 0)
      firstDims = dims;
    else if (dims != firstDims) {
      ctx.Error(kp + "/1", "every key of a curve has the same form (the first key has " +
                               std::to_string(firstDims) + " value(s))");
      ok = false;
    }
    // A key with a bad time is kept as well, and the next one is compared with it. Times 0, 2, 1,
    // 1.5 therefore give one error, at the 1.
    c.keys.push_back(k);
  }
  c.dims = firstDims == 0 ? 1 : firstDims;
  return ok;
}

// Returns false if the property, ease or keys are bad. A bad path or an unknown key is only
// reported, and fails the clip through the error count.
bool ReadCurve(const json& j, AnimationCurve& c, float length, LoadContext& ctx, const std::string& p,
               const AssetDatabase* assets) {
  if (!j.is_object()) {
    ctx.Error(p, "a curve is an object, got " + JsonTypeName(j));
    return false;
  }
  CheckKeys(j, {"path", "property", "keys", "ease"}, ctx, p);
  if (j.contains("path")) {
    if (!j["path"].is_string())
      ctx.Error(p + "/path", "expected a child path string, got " + JsonTypeName(j["path"]));
    else
      c.path = j["path"].get<std::string>();
  }
  if (!ReadProperty(j.contains("property") ? j["property"] : json(), c, ctx, p + "/property")) return false;
  bool stepped = c.property == AnimationProperty::Sprite || IsBoolCurve(c);
  // The default is set before an "ease" entry is read, so that entry can replace it.
  c.ease = stepped ? AnimationEase::Step : AnimationEase::Linear;
  bool ok = !j.contains("ease") || ReadEase(j["ease"], c, ctx, p + "/ease");
  // ReadKeys stands to the left of the && so that it runs, and reports its errors, even when the
  // ease was bad.
  return ReadKeys(j.contains("keys") ? j["keys"] : json(), c, length, ctx, p + "/keys", assets) && ok;
}

// The order of the tests matters: whole numbers are numbers too, so they are tested first. 3
// becomes an int and 3.0 a float.
bool ReadEventArg(const json& a, CallArg& out, LoadContext& ctx, const std::string& p) {
  if (a.is_null())
    out = std::monostate{};
  else if (a.is_boolean())
    out = a.get<bool>();
  else if (a.is_number_integer())
    out = a.get<int>();
  else if (a.is_number()) {
    float v = 0.0f;
    if (!ReadAuthoredFloat(a, v, ctx, p)) return false;
    out = v;
  } else if (a.is_string())
    out = a.get<std::string>();
  else {
    ctx.Error(p, "an event argument is a bool, number or string, got " + JsonTypeName(a));
    return false;
  }
  return true;
}

// Checks time, method and argument independently, so one event can report several mistakes. An
// event without "arg" keeps the default argument.
bool ReadEvent(const json& j, AnimationEvent& e, float length, LoadContext& ctx, const std::string& p) {
  if (!j.is_object()) {
    ctx.Error(p, "an event is {\"time\": t, \"method\": name}, got " + JsonTypeName(j));
    return false;
  }
  CheckKeys(j, {"time", "method", "arg"}, ctx, p);
  bool ok = true;
  if (!j.contains("time") || !j["time"].is_number()) {
    ctx.Error(p + "/time", "an event needs a \"time\" in seconds");
    ok = false;
  } else {
    e.time = j["time"].get<float>();
    if (e.time < 0.0f || e.time > length) {
      ctx.Error(p + "/time", "event time " + JsonPreview(j["time"]) + " is outside the clip (0 to " +
                                 json(length).dump() + ")");
      ok = false;
    }
  }
  if (!j.contains("method") || !j["method"].is_string() || j["method"].get<std::string>().empty()) {
    ctx.Error(p + "/method", "an event needs the \"method\" name to call");
    ok = false;
  } else {
    e.method = j["method"].get<std::string>();
  }
  if (j.contains("arg") && !ReadEventArg(j["arg"], e.arg, ctx, p + "/arg")) ok = false;
  return ok;
}

}  // namespace

// Curves and events are appended to out, and the bad ones are left out. After a false return out
// may be partly filled.
bool AnimationClip::Read(const json& j, AnimationClip& out, LoadContext& ctx, const std::string& p,
                         const AssetDatabase* assets) {
  if (!j.is_object()) {
    ctx.Error(p,
              "a clip is an object {\"length\", \"loop\", \"curves\", \"events\"}, got " + JsonTypeName(j));
    return false;
  }
  size_t before = ctx.errorCount();
  CheckKeys(j, {"length", "loop", "curves", "events"}, ctx, p);
  // The length comes first, and without a valid one reading stops, because key and event times are
  // checked against it.
  if (!j.contains("length") || !j["length"].is_number() || !(j["length"].get<float>() > 0.0f)) {
    ctx.Error(p + "/length", "a clip needs a \"length\" in seconds, above 0");
    return false;
  }
  if (!ReadAuthoredFloat(j["length"], out.length, ctx, p + "/length")) return false;
  if (j.contains("loop")) {
    if (j["loop"].is_boolean())
      out.loop = j["loop"].get<bool>();
    else
      ctx.Error(p + "/loop", "expected true or false, got " + JsonTypeName(j["loop"]));
  }
  if (j.contains("curves")) {
    const json& cs = j["curves"];
    if (!cs.is_array())
      ctx.Error(p + "/curves", "expected a list of curves, got " + JsonTypeName(cs));
    else
      for (size_t i = 0; i < cs.size(); ++i) {
        AnimationCurve c;
        if (ReadCurve(cs[i], c, out.length, ctx, p + "/curves/" + std::to_string(i), assets))
          out.curves.push_back(std::move(c));
      }
  }
  if (j.contains("events")) {
    const json& es = j["events"];
    if (!es.is_array())
      ctx.Error(p + "/events", "expected a list of events, got " + JsonTypeName(es));
    else
      for (size_t i = 0; i < es.size(); ++i) {
        AnimationEvent e;
        if (ReadEvent(es[i], e, out.length, ctx, p + "/events/" + std::to_string(i)))
          out.events.push_back(std::move(e));
      }
    // Events may be written in any order, unlike keys. The stable sort keeps those with the same
    // time in the order of the file.
    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  }
  return ctx.errorCount() == before;
}

}  // namespace Engine
