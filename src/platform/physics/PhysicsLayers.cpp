/*
 * Keeps the collision rules between named layers: a layer's number is its place in the name table,
 * and each has a mask row with one bit per layer it may touch. The rules come from a built-in set
 * or from a JSON file, which is parsed, turned into names and rows, then checked against the pairs
 * the game depends on. Problems are gathered as text with a pointer to the faulty spot, so one run
 * can report several. A file with a problem yields no layers at all, and LoadOrDefault then logs
 * the problems and falls back to the built-in set.
 */
#include "platform/physics/PhysicsLayers.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

#include "platform/data/Json.h"
#include "platform/engine/Log.h"

namespace rl {
namespace {

// The order sets the layer numbers, World 0 to Effects 5. Default looks several of these up by
// name, so a rename here must be made there too.
const char* const kDefaultNames[] = {"World", "Player", "EnemyHitBox", "EnemyBullet", "TankShell", "Effects"};

// The pairs of layers the game cannot do without, and what breaks when one is ignored.
struct Pairing {
  const char* a;
  const char* b;
  const char* why;
};
constexpr Pairing kGamePairings[] = {
    {"World", "Player", "the player stands on the ground and is stopped by walls"},
    {"EnemyBullet", "Player", "a soldier's bullet hurts the player"},
    {"TankShell", "Player", "a tank's shell hurts the player"},
    {"EnemyBullet", "World", "a soldier's bullet stops at the ground and walls"},
    {"TankShell", "World", "a tank's shell explodes on the ground and walls"},
};

}  // namespace

PhysicsLayers PhysicsLayers::Default() {
  PhysicsLayers l;
  int n = 0;
  for (const char* name : kDefaultNames) l.names_[static_cast<size_t>(n++)] = name;
  // Everything collides to begin with: six names give (1 << 6) - 1 = 63, bits 0 to 5, in each row.
  // The Ignore calls below then clear pairs.
  for (int i = 0; i < n; ++i) l.matrix_[static_cast<size_t>(i)] = (1u << n) - 1u;
  // Dereferences without a check, so it may be asked only for names in kDefaultNames.
  auto layer = [&](const char* name) { return *l.Find(name); };
  // A soldier's bullet leaves its muzzle inside its own soldier's colliders, a shell inside its
  // own hull: neither may strike enemies, nor each other.
  l.Ignore(layer("EnemyBullet"), layer("EnemyHitBox"));
  l.Ignore(layer("EnemyBullet"), layer("EnemyBullet"));
  l.Ignore(layer("EnemyBullet"), layer("TankShell"));
  l.Ignore(layer("TankShell"), layer("EnemyHitBox"));
  l.Ignore(layer("TankShell"), layer("TankShell"));
  // The loop passes over the layer's own number as well, so Effects does not even touch Effects.
  for (int i = 0; i < n; ++i) l.Ignore(layer("Effects"), i);
  return l;
}

std::optional<int> PhysicsLayers::Find(std::string_view name) const {
  // An empty name marks an unused slot; without this an empty query would match the first of
  // those.
  if (name.empty()) return std::nullopt;
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<int>(i);
  return std::nullopt;
}

std::string PhysicsLayers::Name(int layer) const {
  return Defined(layer) ? names_[static_cast<size_t>(layer)] : std::string();
}

// Unknown names add no bit and are reported only when the caller passes a list for them. A
// repeated name changes nothing.
LayerMask PhysicsLayers::MaskOf(const std::vector<std::string>& names, std::vector<std::string>* unknown) const {
  LayerMask mask = 0;
  for (const std::string& name : names) {
    if (std::optional<int> l = Find(name)) mask |= 1u << *l;
    else if (unknown) unknown->push_back(name);
  }
  return mask;
}

size_t PhysicsLayers::count() const {
  size_t n = 0;
  for (const auto& name : names_) n += name.empty() ? 0 : 1;
  return n;
}

// Clears the bit in both rows, so the answer is the same whichever layer asks. With a = 3 and b =
// 2 on full rows of 63, row 3 becomes 59 and row 2 becomes 55. Equal arguments stop a layer from
// touching itself, and a number out of range is ignored.
void PhysicsLayers::Ignore(int a, int b) {
  if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return;
  matrix_[static_cast<size_t>(a)] &= ~(1u << b);
  matrix_[static_cast<size_t>(b)] &= ~(1u << a);
}

std::optional<PhysicsLayers> PhysicsLayers::FromValue(const Value& v, std::vector<std::string>& problems) {
  // The caller's list may already hold entries, so success is judged by whether it grew.
  size_t before = problems.size();
  auto problem = [&](const std::string& pointer, const std::string& message) {
    problems.push_back(pointer + ": " + message);
  };
  if (!v.isObject()) {
    problem("/", std::string("expected an object, got ") + v.kindName());
    return std::nullopt;
  }
  for (const auto& [key, value] : v.asObject())
    if (key != "layers" && key != "ignore") problem("/" + key, "unknown key \"" + key + "\"");
  PhysicsLayers l;
  const Value* layers = v.Member("layers");
  if (!layers) {
    problem("/", "missing \"layers\"");
  } else if (!layers->isList()) {
    problem("/layers", std::string("expected a list, got ") + layers->kindName());
  } else if (layers->asList().empty() || layers->asList().size() > kLayerCount) {
    problem("/layers", fmt::format("needs 1 to {} layer names, has {}", kLayerCount, layers->asList().size()));
  } else {
    const Value::List& list = layers->asList();
    for (size_t i = 0; i < list.size(); ++i) {
      std::string pointer = fmt::format("/layers/{}", i);
      if (!list[i].isString()) {
        problem(pointer, std::string("expected a string, got ") + list[i].kindName());
      } else if (list[i].asString().empty()) {
        problem(pointer, "a layer needs a name");
      } else if (l.Find(list[i].asString())) {
        problem(pointer, "duplicate layer \"" + list[i].asString() + "\"");
      } else {
        l.names_[i] = list[i].asString();
      }
    }
    // Shifting by the full width of the type is undefined, so a full list takes the ready-made
    // mask. Three names give 7, bits 0 to 2.
    LayerMask all = list.size() == kLayerCount ? kAllLayers : (1u << list.size()) - 1u;
    for (size_t i = 0; i < list.size(); ++i) l.matrix_[i] = all;
  }
  if (const Value* ignore = v.Member("ignore")) {
    if (!ignore->isList()) {
      problem("/ignore", std::string("expected a list, got ") + ignore->kindName());
    } else {
      const Value::List& pairs = ignore->asList();
      for (size_t i = 0; i < pairs.size(); ++i) {
        std::string pointer = fmt::format("/ignore/{}", i);
        if (!pairs[i].isList() || pairs[i].asList().size() != 2) {
          problem(pointer, "expected a pair of layer names, [\"A\", \"B\"]");
          continue;
        }
        // Both names are looked up before either is used, so a pair with two unknown names reports
        // both.
        std::optional<int> ends[2];
        for (size_t e = 0; e < 2; ++e) {
          const Value& name = pairs[i].asList()[e];
          if (!name.isString()) {
            problem(fmt::format("{}/{}", pointer, e), std::string("expected a layer name, got ") + name.kindName());
          } else if (!(ends[e] = l.Find(name.asString()))) {
            problem(fmt::format("{}/{}", pointer, e), "unknown layer \"" + name.asString() + "\"");
          }
        }
        // A pair may name one layer twice, which makes that layer ignore itself.
        if (ends[0] && ends[1]) l.Ignore(*ends[0], *ends[1]);
      }
    }
  }
  if (problems.size() != before) return std::nullopt;
  return l;
}

std::vector<std::string> PhysicsLayers::PairingProblems() const {
  std::vector<std::string> problems;
  for (const Pairing& p : kGamePairings) {
    const std::optional<int> a = Find(p.a), b = Find(p.b);
    // When both layers are missing, this pairing reports only the first.
    if (!a || !b) problems.push_back(fmt::format("/layers: the game needs a layer \"{}\" ({})", a ? p.b : p.a, p.why));
    else if (!Collide(*a, *b))
      problems.push_back(fmt::format("/ignore: \"{}\" and \"{}\" must collide ({})", p.a, p.b, p.why));
  }
  return problems;
}

std::optional<PhysicsLayers> PhysicsLayers::Load(const std::filesystem::path& file,
                                                 std::vector<std::string>& problems) {
  std::error_code ec;
  // Opening a folder as a stream can succeed on some platforms, so it is ruled out first.
  if (std::filesystem::is_directory(file, ec)) {
    problems.push_back(file.string() + ": a folder, not a file");
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    problems.push_back(file.string() + ": cannot read the file");
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  std::optional<Value> v = ParseJson(text.str(), &error);
  if (!v) {
    problems.push_back(file.string() + ": " + error);
    return std::nullopt;
  }
  // A separate list lets each problem get the file's path in front, and keeps the caller's earlier
  // entries from counting as failures of this file.
  std::vector<std::string> own;
  std::optional<PhysicsLayers> l = FromValue(*v, own);
  // Nothing is lost by overwriting the list: FromValue returns layers only when it added no
  // problem.
  if (l) own = l->PairingProblems();
  for (const std::string& p : own) problems.push_back(file.string() + ": " + p);
  if (!own.empty()) return std::nullopt;
  return l;
}

PhysicsLayers PhysicsLayers::LoadOrDefault(const std::filesystem::path& file) {
  std::error_code ec;
  // An absent file is not an error, so the built-in layers are used without a log entry.
  if (!std::filesystem::exists(file, ec)) return Default();
  std::vector<std::string> problems;
  std::optional<PhysicsLayers> l = Load(file, problems);
  for (const std::string& p : problems) Log::Error(p + " (the built-in physics layers are used)");
  return l ? *l : Default();
}

}  // namespace rl
