/*
 * Converts component field values between JSON and memory and redirects their references when
 * objects are copied. FieldInfo hands a field's address to ReadValue, WriteValue or RemapValue,
 * which switch on the FieldType's kind; lists, structs and event lists come back through the same
 * functions for their parts. Faults do not stop a load: readers add them to the LoadContext at a
 * JSON pointer and carry on. References to objects by path are queued there and filled in by
 * ResolveDeferred once the objects exist, so the memory being read into must stay where it is
 * until then. Enum and struct types must be registered before values that need their names or
 * fields are read.
 */
#include "engine/content/Codec.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/content/AssetDatabase.hpp"
#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"

namespace Engine {

namespace detail {

// Wording for fault messages. The three number kinds of the JSON library share one phrase, since
// an author sees no difference between them.
std::string JsonTypeName(const json& j) {
  switch (j.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a bool";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      return "a number";
    case json::value_t::string:
      return "a string";
    case json::value_t::array:
      return "a list";
    case json::value_t::object:
      return "an object";
    // Binary and discarded values end here.
    default:
      return "a value";
  }
}

// The GameObject behind a reference: the object itself or the owner of a component. A null `o`
// fails both casts and gives null.
GameObject* ObjectOf(Object* o) {
  if (auto* g = dynamic_cast<GameObject*>(o)) return g;
  if (auto* c = dynamic_cast<Component*>(o)) return &c->gameObject();
  return nullptr;
}

// Writes a reference as {"template": ...} when `go` belongs to a named template, otherwise as
// {"ref": path}; null becomes JSON null. Without a current Runtime no template name can be found,
// so the path form is used.
json WriteObjectRef(const GameObject* go) {
  if (!go) return nullptr;
  // An object with neither scene nor parent may be a template root too. If the database does not
  // know its root, the name stays empty and the path form below applies.
  if (go->isTemplate() || (!go->scene() && !go->parent())) {
    const GameObject* root = go;
    while (root->parent()) root = root->parent();
    AssetDatabase* db = Runtime::Current() ? &Runtime::Current()->assets() : nullptr;
    std::string name = db ? db->TemplateName(root) : std::string();
    if (!name.empty()) {
      if (root == go) return json{{"template", name}};
      // Drops the root's name and the slash after it: with root "Enemy", the path
      // "Enemy/Gun/Muzzle" is cut at 5 + 1 and leaves "Gun/Muzzle".
      std::string rel = go->Path().substr(root->name().size() + 1);
      return json{{"template", name}, {"path", rel}};
    }
  }
  return json{{"ref", go->Path()}};
}

// Picks what a reference field of `type` stores for `go`: the object, its transform, or its first
// live component that fits, in component order. Null means that nothing fits, which AssignRef
// reports as a fault.
Object* ResolveRefTarget(GameObject* go, std::type_index type, bool wantsObject, bool wantsTransform) {
  if (!go) return nullptr;
  if (wantsObject) return go;
  if (wantsTransform) return &go->transform();
  const TypeInfo* t = Registry::Instance().Find(type);
  for (const auto& c : go->components()) {
    if (c->destroyed()) continue;
    // Registered types match derived ones too, so a field of a base type accepts any component
    // that IsA it.
    if (t && c->type() && c->type()->IsA(*t)) return c.get();
    const Component& component = *c;
    // The exact C++ type is the fallback when either side has no registry entry; derived types do
    // not match here.
    if (std::type_index(typeid(component)) == type) return c.get();
  }
  return nullptr;
}

std::string ComponentTypeNameOf(std::type_index type) {
  const TypeInfo* t = Registry::Instance().Find(type);
  return t ? t->name : std::string("component");
}

// Null without a fault when the context has no database. Otherwise the database records why a
// template is null, so callers add no message of their own.
GameObject* LoadTemplateRef(LoadContext& ctx, const std::string& name, const std::string& pointer) {
  if (!ctx.assets()) return nullptr;
  return ctx.assets()->Template(name, ctx, pointer);
}

// Called for references with more than one key. It reports the first key that is unknown or not in
// first place, then stops: with "ref" followed by "sprite" the fault is at "sprite". A second key
// can never pass, so an object with two keys or more gives exactly one fault, and callers can
// return without adding another.
void RefHasExtraKeys(const json& j, LoadContext& ctx, const std::string& pointer) {
  static constexpr const char* kKinds[] = {"ref", "template", "sprite", "clip", "controller"};
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool kind = false;
    for (const char* k : kKinds) kind = kind || it.key() == k;
    if (!kind || it != j.begin())
      return ctx.Error(PointerChild(pointer, it.key()),
                       "unknown key in a reference (a reference has one key: ref, template, sprite, clip or "
                       "controller)");
  }
}

}  // namespace detail

// Appends one key to a JSON Pointer, escaping the two characters that have a meaning there: the
// key "a/b~c" becomes "/a~1b~0c". Going character by character keeps the "~" of an escape from
// being escaped again.
std::string PointerChild(const std::string& pointer, std::string_view key) {
  std::string out = pointer + "/";
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

// Runs once the objects of the file exist: first fills every queued reference through `find`, then
// runs the queued checks, which can therefore look at resolved references.
void LoadContext::ResolveDeferred(const std::function<GameObject*(const std::string&)>& find) {
  // The list is taken out before the loop, so a callback that defers something new adds to a fresh
  // list and does not disturb the one being walked. The clear() gives the moved-from list a
  // definite empty state.
  auto pending = std::move(deferred_);
  deferred_.clear();
  for (auto& d : pending) {
    GameObject* go = find(d.path);
    if (!go) {
      // The first path segment is the root object: "Door/Handle" gives "Door", and a path without
      // a slash gives itself. When that root is listed in notPlaced_, the missing target is
      // skipped silently and the reference keeps the value it had.
      const std::string first = d.path.substr(0, d.path.find('/'));
      if (std::find(notPlaced_.begin(), notPlaced_.end(), first) == notPlaced_.end())
        Error(d.pointer, "no object at path \"" + d.path + "\"");
      continue;
    }
    d.resolve(go);
  }
  // Same hand-over as above: a check added by a running check waits for the next call.
  auto checks = std::move(checks_);
  checks_.clear();
  for (auto& check : checks) check(*this);
}

// Reads one number within the authored range; on a fault `out` is left as it was.
bool ReadAuthoredFloat(const json& j, float& out, LoadContext& ctx, const std::string& p) {
  if (!j.is_number()) {
    ctx.Error(p, "expected a number, got " + detail::JsonTypeName(j));
    return false;
  }
  const double v = j.get<double>();
  // Written as a negated comparison so that NaN, for which every comparison is false, is refused
  // as well.
  if (!(std::fabs(v) <= kMaxAuthoredMagnitude)) {
    ctx.Error(p, "number out of range: " + JsonPreview(j) + " (authored numbers lie within -1e6 to 1e6)");
    return false;
  }
  out = static_cast<float>(v);
  return true;
}

// Reads between `minCount` and `n` numbers into `out`; `n` may be at most 4, the size of the local
// buffer. Entries past the end of a shorter list keep what the caller put in `out`, which is how
// callers supply defaults.
bool ReadFloats(const json& j, float* out, int n, LoadContext& ctx, const std::string& p, int minCount) {
  if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > n) {
    ctx.Error(p, "expected a list of " + std::to_string(minCount) +
                     (minCount == n ? "" : " to " + std::to_string(n)) + " numbers, got " +
                     (j.is_array() ? std::to_string(j.size()) + " values" : detail::JsonTypeName(j)));
    return false;
  }
  // Collected here first, so a fault in a later element leaves `out` untouched instead of half
  // written.
  float read[4] = {};
  for (size_t i = 0; i < j.size(); ++i)
    if (!ReadAuthoredFloat(j[i], read[i], ctx, p + "/" + std::to_string(i))) return false;
  std::copy(read, read + j.size(), out);
  return true;
}

namespace {

// Accepts "#rrggbb", "#rrggbbaa" or a list of three or four numbers; alpha defaults to opaque in
// both forms. List channels are not limited to 0..1, only to the range of authored numbers.
void ReadColor(const json& j, Color& out, LoadContext& ctx, const std::string& p) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    unsigned v[4] = {0, 0, 0, 255};
    // The length is tested first, so s[0] is only looked at when there is a character.
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
    // The cast is needed because isxdigit is undefined for negative char values, which bytes of
    // non-ASCII text can be.
    for (size_t i = 1; ok && i < s.size(); ++i) ok = std::isxdigit(static_cast<unsigned char>(s[i]));
    if (!ok) return ctx.Error(p, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
    // Takes two digits per channel: "#ff8000" runs for i = 0, 1, 2 and gives 255, 128, 0, with 255
    // left for alpha. The digit check above keeps stoul from throwing.
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) v[i] = std::stoul(s.substr(1 + i * 2, 2), nullptr, 16);
    out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    return;
  }
  float f[4] = {1, 1, 1, 1};
  if (j.is_array() && ReadFloats(j, f, 4, ctx, p, 3)) {
    out = {f[0], f[1], f[2], f[3]};
    return;
  }
  // A faulty list has already been reported by ReadFloats, so only the other types are reported
  // here.
  if (!j.is_array())
    ctx.Error(p, "expected a colour \"#rrggbb\" or [r, g, b, a], got " + detail::JsonTypeName(j));
}

}  // namespace

// ---- enums and structs -------------------------------------------------------------------

namespace {
// A local static is built on the first call, so types can be registered during static
// initialisation whatever order the source files run in. The same holds for Structs().
std::map<std::type_index, EnumInfo>& Enums() {
  static std::map<std::type_index, EnumInfo> m;
  return m;
}
std::map<std::type_index, StructInfo>& Structs() {
  static std::map<std::type_index, StructInfo> m;
  return m;
}
}  // namespace

// Null for an unregistered enum. Map entries do not move, so the pointer stays valid while other
// types are added.
const EnumInfo* FindEnumInfo(std::type_index t) {
  auto it = Enums().find(t);
  return it == Enums().end() ? nullptr : &it->second;
}
void AddEnumInfo(std::type_index t, EnumInfo info) { Enums()[t] = std::move(info); }

const StructInfo* FindStructInfo(std::type_index t) {
  auto it = Structs().find(t);
  return it == Structs().end() ? nullptr : &it->second;
}
// Starts the type's description afresh: registering it again replaces the fields instead of
// doubling them. The caller fills `fields` through the returned reference, which later
// registrations of other types do not invalidate.
StructInfo& AddStructInfo(std::type_index t, std::string name) {
  StructInfo& s = Structs()[t];
  s.name = std::move(name);
  s.fields.clear();
  return s;
}

namespace {
// Walks the keys of the JSON object, not the fields, so a field that is not mentioned keeps its
// present value. An unknown key is a fault, but the remaining keys are still read.
void ReadStruct(const StructInfo& info, void* obj, const json& j, LoadContext& ctx, const std::string& p) {
  if (!j.is_object())
    return ctx.Error(p, "expected an object (" + info.name + "), got " + detail::JsonTypeName(j));
  for (auto it = j.begin(); it != j.end(); ++it) {
    const StructField* f = nullptr;
    for (const auto& sf : info.fields)
      if (sf.name == it.key()) f = &sf;
    if (!f) {
      ctx.Error(p + "/" + it.key(), "unknown field \"" + it.key() + "\" of " + info.name);
      continue;
    }
    ReadValue(*f->type, f->address(obj), it.value(), ctx, p + "/" + it.key());
  }
}

}  // namespace

// ---- event lists ---------------------------------------------------------------------------

namespace {

void ReadRef(const FieldType& type, void* value, const json& j, LoadContext& ctx, const std::string& p);
json WriteRef(const FieldType& type, const void* value);

// Replaces the whole list. Each call is checked against the registry while loading, so a
// misspelled component or method is a content fault here. A faulty call keeps its place in the
// list, partly filled.
void ReadEvents(const json& j, EventList& out, LoadContext& ctx, const std::string& p) {
  if (!j.is_array()) return ctx.Error(p, "expected a list of calls, got " + detail::JsonTypeName(j));
  out.calls.clear();
  // Sized once, before any element is read: deferred targets and arguments keep pointers into
  // these calls, and growing the vector later would move them.
  out.calls.resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    const json& c = j[i];
    std::string cp = p + "/" + std::to_string(i);
    if (!c.is_object()) {
      ctx.Error(cp, "expected a call {\"target\", \"component\", \"method\", \"arg\"}, got " +
                        detail::JsonTypeName(c));
      continue;
    }
    AuthoredCall& call = out.calls[i];
    for (auto it = c.begin(); it != c.end(); ++it)
      if (it.key() != "target" && it.key() != "component" && it.key() != "method" && it.key() != "arg")
        ctx.Error(cp + "/" + it.key(), "unknown key \"" + it.key() + "\" in a call");
    if (!c.contains("component") || !c["component"].is_string()) {
      ctx.Error(cp + "/component", "a call needs the component type name");
      continue;
    }
    if (!c.contains("method") || !c["method"].is_string()) {
      ctx.Error(cp + "/method", "a call needs the method name");
      continue;
    }
    call.component = c["component"].get<std::string>();
    call.method = c["method"].get<std::string>();
    const TypeInfo* t = Registry::Instance().Find(call.component);
    if (!t) {
      ctx.Error(cp + "/component", "unknown component type \"" + call.component + "\"");
      continue;
    }
    const MethodInfo* m = t->FindMethod(call.method);
    // Routines are refused with the same message as unknown methods, since they cannot be called
    // by name from an event list.
    if (!m || m->isRoutine) {
      ctx.Error(cp + "/method", call.component + " has no method \"" + call.method + "\" callable by name");
      continue;
    }
    // The argument must fit the method.
    const json* a = c.contains("arg") ? &c["arg"] : nullptr;
    std::string ap = cp + "/arg";
    switch (m->arg) {
      case ArgKind::None:
        // An explicit null counts as no argument.
        if (a && !a->is_null()) ctx.Error(ap, call.component + "." + call.method + " takes no argument");
        break;
      case ArgKind::Bool:
        if (a && a->is_boolean())
          call.arg = a->get<bool>();
        else
          ctx.Error(ap, call.component + "." + call.method + " takes a bool");
        break;
      case ArgKind::Int:
        // Stricter than ReadInt: 3 is accepted, but 3.0 is stored as a float by the JSON library
        // and refused.
        if (a && a->is_number_integer())
          call.arg = a->get<int>();
        else
          ctx.Error(ap, call.component + "." + call.method + " takes an int");
        break;
      case ArgKind::Float:
        // Whole numbers are accepted too, so 3 becomes 3.0f.
        if (a && a->is_number())
          call.arg = a->get<float>();
        else
          ctx.Error(ap, call.component + "." + call.method + " takes a float");
        break;
      case ArgKind::String:
        if (a && a->is_string())
          call.arg = a->get<std::string>();
        else
          ctx.Error(ap, call.component + "." + call.method + " takes a string");
        break;
      case ArgKind::Object: {
        // Deferred references fill the variant once resolved.
        call.arg = Ref<GameObject>();
        // A path reference is deferred here and not through ReadRef, which would queue the address
        // of a local Ref that is gone by the time it is resolved. The slot inside the list lives
        // on.
        if (a && a->is_object() && a->contains("ref") && (*a)["ref"].is_string()) {
          auto* slot = &call.arg;
          ctx.DeferRef((*a)["ref"].get<std::string>(), ap,
                       [slot](GameObject* go) { *slot = Ref<GameObject>(go); });
        } else if (a) {
          Ref<GameObject> r;
          // Null and template references are settled before ReadRef returns, so the local can be
          // copied straight away.
          ReadRef(FieldTypeOf<Ref<GameObject>>(), &r, *a, ctx, ap);
          call.arg = r;
        }
        break;
      }
    }
    if (!c.contains("target")) {
      ctx.Error(cp + "/target", "a call needs a target object");
      continue;
    }
    ReadRef(FieldTypeOf<Ref<GameObject>>(), &call.target, c["target"], ctx, cp + "/target");
  }
}

// Writes the authored calls in the form ReadEvents takes; a call without an argument gets no "arg"
// key.
json WriteEvents(const EventList& v) {
  json a = json::array();
  for (const auto& c : v.calls) {
    json o{{"target", WriteRef(FieldTypeOf<Ref<GameObject>>(), &c.target)},
           {"component", c.component},
           {"method", c.method}};
    std::visit(
        [&](const auto& x) {
          using X = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<X, std::monostate>) {
          } else if constexpr (std::is_same_v<X, Ref<GameObject>>) {
            // A Ref needs the codec to become a path or template name; the other alternatives
            // convert to JSON directly.
            o["arg"] = WriteRef(FieldTypeOf<Ref<GameObject>>(), &x);
          } else {
            o["arg"] = x;
          }
        },
        c.arg);
    a.push_back(o);
  }
  // Listeners have no authored form here, so only their number is written, as one extra entry: one
  // call and two listeners give a list of two entries.
  if (v.listenerCount() > 0) a.push_back(json{{"listeners", v.listenerCount()}});
  return a;
}

// A call can hold references in two places, its target and an object argument; both must follow
// the copy, or the copy's events would act on the original objects.
void RemapEvents(EventList& v, const CloneMap& map) {
  for (auto& c : v.calls) {
    RemapValue(FieldTypeOf<Ref<GameObject>>(), &c.target, map);
    if (auto* r = std::get_if<Ref<GameObject>>(&c.arg)) RemapValue(FieldTypeOf<Ref<GameObject>>(), r, map);
  }
}

}  // namespace

// ---- values by kind ------------------------------------------------------------------------

namespace {

void ReadBool(const json& j, bool& out, LoadContext& ctx, const std::string& p) {
  if (!j.is_boolean()) return ctx.Error(p, "expected true or false, got " + detail::JsonTypeName(j));
  out = j.get<bool>();
}

// Accepts floats with a whole value: 3.0 reads as 3, 3.5 is refused, and 2147483648 is out of
// range by one. `out` changes only on success.
void ReadInt(const json& j, int& out, LoadContext& ctx, const std::string& p) {
  if (!j.is_number()) return ctx.Error(p, "expected an integer, got " + detail::JsonTypeName(j));
  // Compared as doubles: every 32-bit value is exact there, and no cast happens out of range.
  const double d = j.is_number_unsigned()  ? static_cast<double>(j.get<unsigned long long>())
                   : j.is_number_integer() ? static_cast<double>(j.get<long long>())
                                           : j.get<double>();
  if (j.is_number_float() && d != std::floor(d))
    return ctx.Error(p, "expected an integer, got " + JsonPreview(j));
  if (!(d >= INT32_MIN && d <= INT32_MAX)) return ctx.Error(p, "integer out of range: " + JsonPreview(j));
  out = static_cast<int>(d);
}

void ReadString(const json& j, std::string& out, LoadContext& ctx, const std::string& p) {
  if (!j.is_string()) return ctx.Error(p, "expected a string, got " + detail::JsonTypeName(j));
  out = j.get<std::string>();
}

// The tail of an enum fault, such as " (one of 0 = Idle, 1 = Run)" with numbers or " (one of Idle,
// Run)" without; empty for an unregistered enum.
std::string KnownValues(const EnumInfo* info, bool numbers) {
  if (!info) return "";
  std::string names;
  for (auto& [n, v] : info->values)
    names += (names.empty() ? "" : ", ") + (numbers ? std::to_string(v) + " = " : std::string()) + n;
  return " (one of " + names + ")";
}

// Takes a declared number or a declared name. An unregistered enum has no names to check against,
// so it accepts any 32-bit integer and no string.
void ReadEnum(const FieldType& type, void* value, const json& j, LoadContext& ctx, const std::string& p) {
  const EnumInfo* info = FindEnumInfo(type.cppType);
  const std::string typeName = FieldTypeName(type);
  if (j.is_number_integer()) {
    // Only the declared values: anything else would reach a switch that knows none of it.
    const bool small = j.is_number_unsigned()
                           ? j.get<unsigned long long>() <= INT32_MAX
                           : j.get<long long>() >= INT32_MIN && j.get<long long>() <= INT32_MAX;
    // Narrowed only when the value fits, because 4294967297 would otherwise turn into 1 and pass
    // as a declared value. The 0 used for a value that does not fit is never matched, as `known`
    // also requires `small`.
    const int n = small ? static_cast<int>(j.get<long long>()) : 0;
    bool known = small && !info;
    if (info)
      for (auto& [name, v] : info->values) known = known || (small && v == n);
    if (!known) return ctx.Error(p, "no " + typeName + " value " + JsonPreview(j) + KnownValues(info, true));
    type.setEnum(value, n);
    return;
  }
  if (j.is_string() && info) {
    for (auto& [n, v] : info->values)
      if (n == j.get<std::string>()) {
        type.setEnum(value, v);
        return;
      }
    return ctx.Error(p, "unknown " + info->name + " value " + JsonPreview(j) + KnownValues(info, false));
  }
  ctx.Error(p, "expected a " + typeName + " name or number, got " + detail::JsonTypeName(j));
}

// Writes the first declared name with this value, so two names for one value read back alike; a
// value without a name is written as a number.
json WriteEnum(const FieldType& type, const void* value) {
  const int v = type.getEnum(value);
  if (const EnumInfo* info = FindEnumInfo(type.cppType))
    for (auto& [n, iv] : info->values)
      if (iv == v) return n;
  return v;
}

// Stores the part of `go` that the field asks for. When the object lacks it, the field keeps its
// value and the fault is placed at the reference.
void AssignRef(const FieldType& type, GameObject* go, void* value, LoadContext& ctx, const std::string& p) {
  Object* target = detail::ResolveRefTarget(go, type.cppType, type.refObject, type.refTransform);
  if (!target) return ctx.Error(p, "the object has no " + FieldTypeName(type) + " component");
  type.setRef(value, target);
}

// Null clears the field, a template reference is assigned at once, and a path reference is only
// queued, because its target may come later in the same file.
void ReadRef(const FieldType& type, void* value, const json& j, LoadContext& ctx, const std::string& p) {
  if (j.is_null()) {
    type.setRef(value, nullptr);
    return;
  }
  if (j.is_object() && j.size() > 1) return detail::RefHasExtraKeys(j, ctx, p);
  if (j.is_object() && j.contains("ref") && j["ref"].is_string()) {
    ctx.DeferRef(j["ref"].get<std::string>(), p,
                 [&type, value, &ctx, p](GameObject* go) { AssignRef(type, go, value, ctx, p); });
    return;
  }
  if (j.is_object() && j.contains("template") && j["template"].is_string()) {
    GameObject* t = detail::LoadTemplateRef(ctx, j["template"].get<std::string>(), p);
    // A null template already has its fault recorded by the database.
    if (t) AssignRef(type, t, value, ctx, p);
    return;
  }
  ctx.Error(p, "expected {\"ref\": path}, {\"template\": name} or null for a " + FieldTypeName(type) +
                   ", got " + (j.is_object() ? JsonPreview(j) : detail::JsonTypeName(j)));
}

json WriteRef(const FieldType& type, const void* value) {
  Object* o = type.getRef(value);
  if (!o) return nullptr;
  return detail::WriteObjectRef(detail::ObjectOf(o));
}

// The one key allowed depends on the asset type, so a sprite field refuses {"clip": ...}.
void ReadAsset(const FieldType& type, void* value, const json& j, LoadContext& ctx, const std::string& p) {
  if (j.is_null()) {
    type.setAsset(value, nullptr);
    return;
  }
  const char* key = type.assetKey;
  if (j.is_object() && j.size() > 1) return detail::RefHasExtraKeys(j, ctx, p);
  if (!(j.is_object() && j.contains(key) && j[key].is_string()))
    return ctx.Error(p, std::string("expected {\"") + key + "\": name} or null, got " +
                            (j.is_object() ? JsonPreview(j) : detail::JsonTypeName(j)));
  // Without a database the shape of the reference has been checked, but the field is left alone.
  if (!ctx.assets()) return;
  std::string err;
  std::shared_ptr<void> asset = type.loadAsset(*ctx.assets(), j[key].get<std::string>(), &err);
  // Set even when loading failed, so the field ends up empty and does not keep its earlier asset
  // beside the fault.
  type.setAsset(value, asset);
  if (!asset) ctx.Error(p, err);
}

// Replaces the list's contents. A faulty element is reported under its own index and the others
// are still read.
void ReadList(const FieldType& type, void* value, const json& j, LoadContext& ctx, const std::string& p) {
  if (!j.is_array())
    return ctx.Error(p, "expected a list (" + FieldTypeName(type) + "), got " + detail::JsonTypeName(j));
  // Sized first: deferred references keep pointers to the elements.
  type.reset(value, j.size());
  for (size_t i = 0; i < j.size(); ++i)
    ReadValue(*type.element, type.at(value, i), j[i], ctx, p + "/" + std::to_string(i));
}

json WriteList(const FieldType& type, const void* value) {
  json a = json::array();
  void* list = const_cast<void*>(value);  // `at` gives element addresses only; nothing is changed
  for (size_t i = 0, n = type.size(value); i < n; ++i)
    a.push_back(WriteValue(*type.element, type.at(list, i)));
  return a;
}

// An unregistered struct gives an empty object, since its fields are not known.
json WriteStruct(const FieldType& type, const void* value) {
  json o = json::object();
  void* object = const_cast<void*>(value);  // `address` gives field addresses only
  if (const StructInfo* info = FindStructInfo(type.cppType))
    for (auto& f : info->fields) o[f.name] = WriteValue(*f.type, f.address(object));
  return o;
}

}  // namespace

// The type's name as fault messages show it. Lists recurse, as in "list of float", and
// unregistered types fall back to a generic word.
std::string FieldTypeName(const FieldType& type) {
  switch (type.kind) {
    case FieldKind::Bool:
      return "bool";
    case FieldKind::Int:
      return "int";
    case FieldKind::Float:
      return "float";
    case FieldKind::String:
      return "string";
    case FieldKind::Vector2:
      return "Vector2";
    case FieldKind::Vector3:
      return "Vector3";
    case FieldKind::Rect:
      return "Rect";
    case FieldKind::Color:
      return "Color";
    case FieldKind::Events:
      return "event list";
    case FieldKind::Enum: {
      const EnumInfo* info = FindEnumInfo(type.cppType);
      return info ? info->name : "enum";
    }
    case FieldKind::Ref:
      if (type.refObject) return "GameObject";
      if (type.refTransform) return "Transform";
      return detail::ComponentTypeNameOf(type.cppType);
    case FieldKind::Asset:
      return type.assetKey;
    case FieldKind::List:
      return "list of " + FieldTypeName(*type.element);
    case FieldKind::Struct: {
      const StructInfo* info = FindStructInfo(type.cppType);
      return info ? info->name : "struct";
    }
  }
  return "?";
}

// `value` must point at an object of exactly the C++ type that `type.kind` stands for, as the
// casts are unchecked. A faulty plain value or vector leaves the old one in place; lists, structs
// and events may be left partly read.
void ReadValue(const FieldType& type, void* value, const json& j, LoadContext& ctx, const std::string& p) {
  switch (type.kind) {
    case FieldKind::Bool:
      return ReadBool(j, *static_cast<bool*>(value), ctx, p);
    case FieldKind::Int:
      return ReadInt(j, *static_cast<int*>(value), ctx, p);
    case FieldKind::Float:
      ReadAuthoredFloat(j, *static_cast<float*>(value), ctx, p);
      return;
    case FieldKind::String:
      return ReadString(j, *static_cast<std::string*>(value), ctx, p);
    case FieldKind::Vector2: {
      auto& out = *static_cast<Vector2*>(value);
      float v[2] = {out.x, out.y};
      if (ReadFloats(j, v, 2, ctx, p, 2)) out = {v[0], v[1]};
      return;
    }
    case FieldKind::Vector3: {
      auto& out = *static_cast<Vector3*>(value);
      // z starts at 0 and not at the current value, so [3, 4] reads as (3, 4, 0) whatever the
      // field held before.
      float v[3] = {out.x, out.y, 0.0f};
      if (ReadFloats(j, v, 3, ctx, p, 2)) out = {v[0], v[1], v[2]};
      return;
    }
    case FieldKind::Rect: {
      float v[4] = {};
      if (ReadFloats(j, v, 4, ctx, p, 4)) *static_cast<Rect*>(value) = {v[0], v[1], v[2], v[3]};
      return;
    }
    case FieldKind::Color:
      return ReadColor(j, *static_cast<Color*>(value), ctx, p);
    case FieldKind::Events:
      return ReadEvents(j, *static_cast<EventList*>(value), ctx, p);
    case FieldKind::Enum:
      return ReadEnum(type, value, j, ctx, p);
    case FieldKind::Ref:
      return ReadRef(type, value, j, ctx, p);
    case FieldKind::Asset:
      return ReadAsset(type, value, j, ctx, p);
    case FieldKind::List:
      return ReadList(type, value, j, ctx, p);
    case FieldKind::Struct: {
      const StructInfo* info = FindStructInfo(type.cppType);
      if (!info) return ctx.Error(p, "internal: struct type not registered");
      return ReadStruct(*info, value, j, ctx, p);
    }
  }
}

// The counterpart of ReadValue, with the same condition on `value`. Colours are written as four
// numbers even if they were authored as "#rrggbb".
json WriteValue(const FieldType& type, const void* value) {
  switch (type.kind) {
    case FieldKind::Bool:
      return *static_cast<const bool*>(value);
    case FieldKind::Int:
      return *static_cast<const int*>(value);
    case FieldKind::Float:
      return *static_cast<const float*>(value);
    case FieldKind::String:
      return *static_cast<const std::string*>(value);
    case FieldKind::Vector2: {
      auto& v = *static_cast<const Vector2*>(value);
      return json::array({v.x, v.y});
    }
    case FieldKind::Vector3: {
      auto& v = *static_cast<const Vector3*>(value);
      return json::array({v.x, v.y, v.z});
    }
    case FieldKind::Rect: {
      auto& v = *static_cast<const Rect*>(value);
      return json::array({v.x, v.y, v.width, v.height});
    }
    case FieldKind::Color: {
      auto& c = *static_cast<const Color*>(value);
      return json::array({c.r, c.g, c.b, c.a});
    }
    case FieldKind::Events:
      return WriteEvents(*static_cast<const EventList*>(value));
    case FieldKind::Enum:
      return WriteEnum(type, value);
    case FieldKind::Ref:
      return WriteRef(type, value);
    case FieldKind::Asset:
      // An empty asset is written as null, which ReadAsset takes back as empty.
      if (!type.hasAsset(value)) return nullptr;
      return json{{type.assetKey, type.assetName(value)}};
    case FieldKind::List:
      return WriteList(type, value);
    case FieldKind::Struct:
      return WriteStruct(type, value);
  }
  return nullptr;
}

// After a copy, points references at the copied objects, descending into lists, structs and event
// lists to find them.
void RemapValue(const FieldType& type, void* value, const CloneMap& map) {
  switch (type.kind) {
    case FieldKind::Events:
      return RemapEvents(*static_cast<EventList*>(value), map);
    case FieldKind::Ref: {
      Object* o = type.getRef(value);
      if (!o) return;
      auto it = map.find(o);
      // A target that is not in the map was not part of the copy, so the reference goes on
      // pointing at the same object.
      if (it != map.end()) type.setRef(value, it->second);
      return;
    }
    case FieldKind::List:
      for (size_t i = 0, n = type.size(value); i < n; ++i) RemapValue(*type.element, type.at(value, i), map);
      return;
    case FieldKind::Struct:
      if (const StructInfo* info = FindStructInfo(type.cppType))
        for (auto& f : info->fields) RemapValue(*f.type, f.address(value), map);
      return;
    // The other kinds hold no object references; assets stay shared between the original and the
    // copy.
    default:
      return;
  }
}

// One static description per type: its address never changes, which the references queued by
// ReadRef depend on.
template <>
const FieldType& FieldTypeOf<Ref<GameObject>>() {
  static const FieldType type = detail::MakeFieldType<Ref<GameObject>>();
  return type;
}
template <>
const FieldType& FieldTypeOf<Ref<Transform>>() {
  static const FieldType type = detail::MakeFieldType<Ref<Transform>>();
  return type;
}

// Reads the field through `modify`, whose callback returns whether the value was read without a
// fault.
void FieldInfo::Read(Component& c, const json& j, LoadContext& ctx, const std::string& pointer) const {
  modify(c, [&](void* value) {
    // ReadValue returns nothing, so success is judged by whether the error count grew. References
    // still queued are not counted, as their faults appear only in ResolveDeferred.
    const size_t before = ctx.errorCount();
    ReadValue(*type, value, j, ctx, pointer);
    return ctx.errorCount() == before;
  });
}

json FieldInfo::Write(const Component& c) const {
  json out;
  view(c, [&](const void* value) { out = WriteValue(*type, value); });
  return out;
}

// Redirects the field's references after a copy. Properties are left alone, so a reference reached
// through one is not redirected here.
void FieldInfo::Remap(Component& c, const CloneMap& map) const {
  if (isProperty) return;
  modify(c, [&](void* value) {
    RemapValue(*type, value, map);
    return true;
  });
}

}  // namespace Engine
