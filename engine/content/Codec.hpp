#pragma once
// How each authored field type is read from JSON and written back (for dumps). Only the content
// library and the code that parses JSON include this; component files describe their fields
// through FieldType.hpp, and the codecs here work from that description.
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>

#include "engine/content/ContentError.hpp"
#include "engine/content/FieldType.hpp"
#include "engine/content/JsonText.hpp"
#include "engine/content/LoadContext.hpp"

namespace Engine {

using json = nlohmann::json;

namespace detail {
std::string JsonTypeName(const json& j);
json WriteObjectRef(const GameObject* go);
GameObject* ObjectOf(Object* o);  // the game object of a game object or component
Object* ResolveRefTarget(GameObject* go, std::type_index type, bool wantsObject, bool wantsTransform);
std::string ComponentTypeNameOf(std::type_index type);
GameObject* LoadTemplateRef(LoadContext& ctx, const std::string& name, const std::string& pointer);
/// A reference is an object of exactly one key; reports the first other key.
void RefHasExtraKeys(const json& j, LoadContext& ctx, const std::string& pointer);
}  // namespace detail

/// Reads `j` into the value of `type` at `value`; faults go to ctx at `pointer`, and leave the
/// value as it was where they stop the read.
void ReadValue(const FieldType& type, void* value, const json& j, LoadContext& ctx,
               const std::string& pointer);
json WriteValue(const FieldType& type, const void* value);

/// Reads a number within +-kMaxAuthoredMagnitude; false, with a fault at `p`, otherwise.
bool ReadAuthoredFloat(const json& j, float& out, LoadContext& ctx, const std::string& p);
bool ReadFloats(const json& j, float* out, int n, LoadContext& ctx, const std::string& p, int minCount);

/// Typed front of the codecs, for code that reads one value of a known type:
///   Codec<Vector3>::Read(j, position, ctx, pointer);
/// Formats: bool, int, float, string; Vector2/Vector3/Rect as lists of numbers; colours as
/// "#rrggbb", "#rrggbbaa" or [r, g, b] / [r, g, b, a] in 0..1; enumerations by name or declared
/// number; {"ref": "Path/To/Object"} within the same scene or template, {"template": "name"} or
/// null for references; {"sprite": name} (the asset's key) or null for assets; lists; registered
/// structs as objects; event lists as [{"target", "component", "method", "arg"}, ...].
template <class T>
struct Codec {
  static std::string TypeName() { return FieldTypeName(FieldTypeOf<T>()); }
  static void Read(const json& j, T& out, LoadContext& ctx, const std::string& p) {
    ReadValue(FieldTypeOf<T>(), &out, j, ctx, p);
  }
  static json Write(const T& v) { return WriteValue(FieldTypeOf<T>(), &v); }
  static void Remap(T& v, const CloneMap& map) { RemapValue(FieldTypeOf<T>(), &v, map); }
};

}  // namespace Engine
