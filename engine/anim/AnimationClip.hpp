#pragma once
// One animation: curves that drive properties of the animated object (or of objects below it)
// over time, and events that call methods by name at given times. Clips are written inside
// animator controller files; AnimatorController.hpp describes the format.
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/content/JsonFwd.hpp"
#include "engine/content/LoadContext.hpp"
#include "engine/time/EventList.hpp"

namespace Engine {

struct TypeInfo;
struct FieldInfo;
class AssetDatabase;

enum class AnimationProperty {
  Position,    // local position; the anchored position on a RectTransform
  Scale,       // local scale
  Rotation,    // local Euler angles (a plain number is the z angle)
  Color,       // the "color" field of the first component that has one
  Alpha,       // the alpha of that colour
  Sprite,      // the "sprite" field of the first component that has one
  Active,      // the target object's own active flag
  Fill,        // the "fillAmount" field of the first component that has one (an Image)
  FieldFloat,  // "Type.field": any registered float field
  FieldBool,   // "Type.field": any registered bool field
  FieldColor,  // "Type.field": any registered Color field
};

/// How a value moves from one key to the next. Sprites and bools always step.
enum class AnimationEase { Linear, Step, EaseIn, EaseOut, EaseInOut, Back };

/// The eased share of the way from one key to the next, for `u` in [0, 1]. EaseIn, EaseOut and
/// EaseInOut are quadratic; Back overshoots by about 10% before it settles.
float ApplyEase(AnimationEase ease, float u);

struct AnimationKey {
  float time = 0.0f;
  /// Numbers in [0], vectors as x, y, z, colours as r, g, b, a, bools as 0 or 1.
  std::array<float, 4> value{};
  /// Sprite curves: index into AnimationCurve::sprites.
  int sprite = -1;
};

struct AnimationCurve {
  /// "" for the animated object itself, "Child/Grandchild" for an object below it.
  std::string path;
  AnimationProperty property = AnimationProperty::Position;
  /// "Type.field" curves: the registered type and its field.
  const TypeInfo* componentType = nullptr;
  const FieldInfo* field = nullptr;
  /// Vector curves: 1 (uniform scale, or the z angle), 2 (x, y; z kept) or 3 (x, y, z).
  int dims = 1;
  AnimationEase ease = AnimationEase::Linear;
  /// In time order; never empty.
  std::vector<AnimationKey> keys;
  /// Sprite curves: the names.
  std::vector<std::string> sprites;
  /// The same sprites loaded when the controller loads (null where one could not be), so a
  /// flip to a frame is a pointer copy; `spriteType` is their type.
  std::vector<std::shared_ptr<void>> spriteAssets;
  std::type_index spriteType = typeid(void);

  /// Index of the last key at or before `t` (0 before the first key).
  size_t KeyAt(float t) const;
  /// The value at `t`: held before the first key and after the last, eased between.
  std::array<float, 4> Evaluate(float t) const;
  /// What the curve animates, as written ("position", "Image.fillAmount").
  std::string PropertyName() const;
};

struct AnimationEvent {
  float time = 0.0f;
  std::string method;
  CallArg arg;  // monostate when the event has no argument
};

struct AnimationClip {
  std::string name;
  /// Seconds; above 0.
  float length = 1.0f;
  bool loop = false;
  std::vector<AnimationCurve> curves;
  /// In time order.
  std::vector<AnimationEvent> events;

  /// Reads a clip object found at JSON pointer `p`; every fault goes to `ctx`. With `assets`
  /// the sprite names are checked against the content's sprites. False when anything failed.
  static bool Read(const json& j, AnimationClip& out, LoadContext& ctx, const std::string& p,
                   const AssetDatabase* assets);
};

namespace detail {
/// `key` escaped for use inside a JSON pointer ("~" and "/").
std::string PointerKey(const std::string& key);
/// Reports every member of `j` not in `allowed` as an unknown key.
void CheckKeys(const json& j, std::initializer_list<const char*> allowed, LoadContext& ctx,
               const std::string& p);
}  // namespace detail

}  // namespace Engine
