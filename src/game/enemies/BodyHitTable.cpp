/*
 * Ties a struck bone to its soldier by tag and depth, and checks body trees against the same
 * table. BodyHitRowOf gives the row of a tag, and its level count tells Ancestor how far to climb.
 * BoneTagCheck walks down from the root instead and collects every mismatch rather than stopping
 * at the first.
 */
#include "game/enemies/BodyHitTable.h"

#include <fmt/format.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPath.h"

namespace rl {

const BodyHitRow* BodyHitRowOf(std::string_view tag) {
  for (const BodyHitRow& row : kBodyHitTable)
    if (row.tag == tag) return &row;
  return nullptr;
}

GameObject* Ancestor(const GameObject& object, int32_t levels) {
  // Zero or fewer levels means the object itself; going through its transform yields the non-const
  // pointer to return.
  if (levels <= 0) return &object.transform().gameObject();
  Transform* t = object.transform().parent();
  // The first parent is already taken, so 3 levels need two more steps. Running out of parents
  // ends the loop with null.
  for (int32_t i = 1; i < levels && t; ++i) t = t->parent();
  return t ? &t->gameObject() : nullptr;
}

namespace {

void Walk(const Transform& t, const Transform& root, int32_t depth, std::array<int, kBodyHitTable.size()>& seen,
          std::vector<std::string>& problems) {
  for (const Transform* child : t.children()) {
    const GameObject& o = child->gameObject();
    if (const BodyHitRow* row = BodyHitRowOf(o.tag())) {
      // The row points into the table, so the subtraction gives its index. A bone at the wrong
      // depth is counted too and is therefore not also reported as missing.
      ++seen[static_cast<size_t>(row - kBodyHitTable.data())];
      // depth belongs to the parent t, so a child of the root is at 1. A "Pelvis" whose parent is
      // at depth 2 gives 3 and matches.
      if (depth + 1 != row->levels) {
        // The bone's path below the body's root, as Transform::Find reads it back.
        auto name = [](const Transform* b) -> const std::string& { return b->gameObject().name(); };
        const std::string path = WritePath<const Transform*>(
            child, &root, nullptr, [](const Transform* b) { return b->parent(); },
            [&](const Transform* b) { return StepAmong(b->parent()->children(), b, name); });
        problems.push_back(
            fmt::format("bone \"{}\" tagged \"{}\" is {} levels below the body's root; the hit rule "
                        "looks {} levels up",
                        path, o.tag(), depth + 1, row->levels));
      }
    }
    Walk(*child, root, depth + 1, seen, problems);
  }
}

}  // namespace

void BoneTagCheck::Check(const GameObject& root, std::vector<std::string>& problems) {
  std::array<int, kBodyHitTable.size()> seen{};
  Walk(root.transform(), root.transform(), 0, seen, problems);
  for (size_t i = 0; i < kBodyHitTable.size(); ++i)
    if (seen[i] == 0)
      problems.push_back(fmt::format("no bone tagged \"{}\" below the body's root", kBodyHitTable[i].tag));
}

void BoneTagCheck::Register(TypeRegistry& registry) {
  registry.Add<BoneTagCheck>("BoneTagCheck").Validate([](const BoneTagCheck& c, std::vector<FieldProblem>& out) {
    std::vector<std::string> problems;
    Check(c.gameObject(), problems);
    for (std::string& p : problems) out.push_back({"", std::move(p)});
  });
}

}  // namespace rl
