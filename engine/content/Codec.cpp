#include "engine/content/Codec.hpp"

#include <cmath>
#include <cstdio>
#include <map>

#include "engine/content/AssetDatabase.hpp"
#include "engine/content/Registry.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"

namespace Engine {

namespace detail {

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
    default:
      return "a value";
  }
}

GameObject* ObjectOf(Object* o) {
  if (auto* g = dynamic_cast<GameObject*>(o)) return g;
  if (auto* c = dynamic_cast<Component*>(o)) return &c->gameObject();
  return nullptr;
}

json WriteObjectRef(const GameObject* go) {
  if (!go) return nullptr;
  if (go->isTemplate() || (!go->scene() && !go->parent())) {
    const GameObject* root = go;
    while (root->parent()) root = root->parent();
    AssetDatabase* db = Runtime::Current() ? &Runtime::Current()->assets() : nullptr;
    std::string name = db ? db->TemplateName(root) : std::string();
    if (!name.empty()) {
      if (root == go) return json{{"template", name}};
      std::string rel = go->Path().substr(root->name().size() + 1);
      return json{{"template", name}, {"path", rel}};
    }
  }
  return json{{"ref", go->Path()}};
}

Object* ResolveRefTarget(GameObject* go, const std::type_info& type, bool wantsObject, bool wantsTransform) {
  if (!go) return nullptr;
  if (wantsObject) return go;
  if (wantsTransform) return &go->transform();
  const TypeInfo* t = Registry::Instance().Find(std::type_index(type));
  for (const auto& c : go->components()) {
    if (c->destroyed()) continue;
    if (t && c->type() && c->type()->IsA(*t)) return c.get();
    const Component& component = *c;
    if (std::type_index(typeid(component)) == std::type_index(type)) return c.get();
  }
  return nullptr;
}

std::string ComponentTypeNameOf(const std::type_info& type) {
  const TypeInfo* t = Registry::Instance().Find(std::type_index(type));
  return t ? t->name : std::string("component");
}

GameObject* LoadTemplateRef(LoadContext& ctx, const std::string& name, const std::string& pointer) {
  if (!ctx.assets()) return nullptr;
  return ctx.assets()->Template(name, ctx, pointer);
}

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

void LoadContext::ResolveDeferred(const std::function<GameObject*(const std::string&)>& find) {
  auto pending = std::move(deferred_);
  deferred_.clear();
  for (auto& d : pending) {
    GameObject* go = find(d.path);
    if (!go) {
      Error(d.pointer, "no object at path \"" + d.path + "\"");
      continue;
    }
    d.resolve(go);
  }
  auto checks = std::move(checks_);
  checks_.clear();
  for (auto& check : checks) check(*this);
}

bool ReadAuthoredFloat(const json& j, float& out, LoadContext& ctx, const std::string& p) {
  if (!j.is_number()) {
    ctx.Error(p, "expected a number, got " + detail::JsonTypeName(j));
    return false;
  }
  const double v = j.get<double>();
  if (!(std::fabs(v) <= kMaxAuthoredMagnitude)) {
    ctx.Error(p, "number out of range: " + JsonPreview(j) + " (authored numbers lie within -1e6 to 1e6)");
    return false;
  }
  out = static_cast<float>(v);
  return true;
}

bool ReadFloats(const json& j, float* out, int n, LoadContext& ctx, const std::string& p, int minCount) {
  if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > n) {
    ctx.Error(p, "expected a list of " + std::to_string(minCount) +
                     (minCount == n ? "" : " to " + std::to_string(n)) + " numbers, got " +
                     (j.is_array() ? std::to_string(j.size()) + " values" : detail::JsonTypeName(j)));
    return false;
  }
  float read[4] = {};
  for (size_t i = 0; i < j.size(); ++i)
    if (!ReadAuthoredFloat(j[i], read[i], ctx, p + "/" + std::to_string(i))) return false;
  std::copy(read, read + j.size(), out);
  return true;
}

void Codec<Color>::Read(const json& j, Color& out, LoadContext& ctx, const std::string& p) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    unsigned v[4] = {0, 0, 0, 255};
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
    for (size_t i = 1; ok && i < s.size(); ++i) ok = std::isxdigit(static_cast<unsigned char>(s[i]));
    if (!ok) return ctx.Error(p, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) v[i] = std::stoul(s.substr(1 + i * 2, 2), nullptr, 16);
    out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    return;
  }
  float f[4] = {1, 1, 1, 1};
  if (j.is_array() && ReadFloats(j, f, 4, ctx, p, 3)) {
    out = {f[0], f[1], f[2], f[3]};
    return;
  }
  if (!j.is_array())
    ctx.Error(p, "expected a colour \"#rrggbb\" or [r, g, b, a], got " + detail::JsonTypeName(j));
}

json Codec<Color>::Write(const Color& c) { return json::array({c.r, c.g, c.b, c.a}); }

// ---- enums and structs -------------------------------------------------------------------

namespace {
std::map<std::type_index, EnumInfo>& Enums() {
  static std::map<std::type_index, EnumInfo> m;
  return m;
}
std::map<std::type_index, StructInfo>& Structs() {
  static std::map<std::type_index, StructInfo> m;
  return m;
}
}  // namespace

const EnumInfo* FindEnumInfo(std::type_index t) {
  auto it = Enums().find(t);
  return it == Enums().end() ? nullptr : &it->second;
}
void AddEnumInfo(std::type_index t, EnumInfo info) { Enums()[t] = std::move(info); }

const StructInfo* FindStructInfo(std::type_index t) {
  auto it = Structs().find(t);
  return it == Structs().end() ? nullptr : &it->second;
}
StructInfo& AddStructInfo(std::type_index t, std::string name) {
  StructInfo& s = Structs()[t];
  s.name = std::move(name);
  s.fields.clear();
  return s;
}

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
    f->read(obj, it.value(), ctx, p + "/" + it.key());
  }
}

// ---- event lists ---------------------------------------------------------------------------

void Codec<EventList>::Read(const json& j, EventList& out, LoadContext& ctx, const std::string& p) {
  if (!j.is_array()) return ctx.Error(p, "expected a list of calls, got " + detail::JsonTypeName(j));
  out.calls.clear();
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
    if (!m || m->isRoutine) {
      ctx.Error(cp + "/method", call.component + " has no method \"" + call.method + "\" callable by name");
      continue;
    }
    // The argument must fit the method.
    const json* a = c.contains("arg") ? &c["arg"] : nullptr;
    std::string ap = cp + "/arg";
    switch (m->arg) {
      case ArgKind::None:
        if (a && !a->is_null()) ctx.Error(ap, call.component + "." + call.method + " takes no argument");
        break;
      case ArgKind::Bool:
        if (a && a->is_boolean())
          call.arg = a->get<bool>();
        else
          ctx.Error(ap, call.component + "." + call.method + " takes a bool");
        break;
      case ArgKind::Int:
        if (a && a->is_number_integer())
          call.arg = a->get<int>();
        else
          ctx.Error(ap, call.component + "." + call.method + " takes an int");
        break;
      case ArgKind::Float:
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
        if (a && a->is_object() && a->contains("ref") && (*a)["ref"].is_string()) {
          auto* slot = &call.arg;
          ctx.DeferRef((*a)["ref"].get<std::string>(), ap,
                       [slot](GameObject* go) { *slot = Ref<GameObject>(go); });
        } else if (a) {
          Ref<GameObject> r;
          Codec<Ref<GameObject>>::Read(*a, r, ctx, ap);
          call.arg = r;
        }
        break;
      }
    }
    if (!c.contains("target")) {
      ctx.Error(cp + "/target", "a call needs a target object");
      continue;
    }
    Codec<Ref<GameObject>>::Read(c["target"], call.target, ctx, cp + "/target");
  }
}

json Codec<EventList>::Write(const EventList& v) {
  json a = json::array();
  for (const auto& c : v.calls) {
    json o{{"target", Codec<Ref<GameObject>>::Write(c.target)},
           {"component", c.component},
           {"method", c.method}};
    std::visit(
        [&](const auto& x) {
          using X = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<X, std::monostate>) {
          } else if constexpr (std::is_same_v<X, Ref<GameObject>>) {
            o["arg"] = Codec<Ref<GameObject>>::Write(x);
          } else {
            o["arg"] = x;
          }
        },
        c.arg);
    a.push_back(o);
  }
  if (v.listenerCount() > 0) a.push_back(json{{"listeners", v.listenerCount()}});
  return a;
}

void Codec<EventList>::Remap(EventList& v, const CloneMap& map) {
  for (auto& c : v.calls) {
    Codec<Ref<GameObject>>::Remap(c.target, map);
    if (auto* r = std::get_if<Ref<GameObject>>(&c.arg)) Codec<Ref<GameObject>>::Remap(*r, map);
  }
}

}  // namespace Engine
