#pragma once
// Object paths, as scene data, scenario scripts and messages write them: object names from a
// starting point down, "/" between them, and "name[i]" for the i-th of the siblings with that
// name, counted from 0. The one reading and the one writing of them, for the world's objects,
// transforms and the loader's plan alike (each gives its own sibling lists and names), so that
// every path written resolves back to the object it names.

#include <cstddef>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace rl {

// One part of a path. "name[3]" is "name" and 3; any other part ("name", "name[]", "[3]",
// "name[x]", "name[-1]", "name[1]b", an index past size_t) is a plain name with index 0.
struct PathStep {
  std::string_view name;
  size_t index = 0;
  bool indexed = false;  // the part ended in a well-formed "[i]"
};
PathStep ParsePathStep(std::string_view part);

// The sibling one path part names, given `nth(name, i)`: the i-th sibling called `name`, or
// `none` when there are fewer. A part that only looks indexed ("gun[2]" among fewer than three
// "gun") names the first sibling called by the whole part, as written; an empty part names
// nothing.
template <class T, class Nth>
T PickStep(std::string_view part, T none, Nth nth) {
  if (part.empty()) return none;
  const PathStep step = ParsePathStep(part);
  T found = nth(step.name, step.index);
  if (found != none || !step.indexed) return found;
  return nth(part, size_t{0});
}

// PickStep over a list of siblings in order; `nameOf(s)` is a sibling's name.
template <class Range, class NameOf, class T = std::ranges::range_value_t<Range>>
T PickNamed(const Range& siblings, std::string_view part, NameOf nameOf, std::type_identity_t<T> none) {
  return PickStep(part, none, [&](std::string_view name, size_t index) -> T {
    for (const T& s : siblings)
      if (nameOf(s) == name && index-- == 0) return s;
    return none;
  });
}

// A sibling list indexed by name, so that picking among thousands of siblings does not search
// them one by one. The names are viewed, not copied: they must outlive the index.
template <class T>
class SiblingIndex {
 public:
  SiblingIndex() = default;
  template <class Range, class NameOf>
  SiblingIndex(const Range& siblings, NameOf nameOf) {
    for (const T& s : siblings) byName_[std::string_view(nameOf(s))].push_back(s);
  }

  // As PickNamed over the indexed list.
  T Pick(std::string_view part, T none) const {
    return PickStep(part, none, [&](std::string_view name, size_t index) -> T {
      auto it = byName_.find(name);
      return it != byName_.end() && index < it->second.size() ? it->second[index] : none;
    });
  }

 private:
  std::unordered_map<std::string_view, std::vector<T>> byName_;
};

// The object `path` names from `start`: its parts in turn, `pick(current, part)` giving the
// next object, `none` ending the walk. An empty path names nothing.
template <class T, class Pick>
T WalkPath(T start, std::string_view path, std::type_identity_t<T> none, Pick pick) {
  if (path.empty()) return none;
  T current = start;
  while (true) {
    const size_t slash = path.find('/');
    current = pick(current, path.substr(0, slash));
    if (current == none || slash == std::string_view::npos) return current;
    path.remove_prefix(slash + 1);
  }
}

// One part of a path that names an object called `name` with `namesakesBefore` earlier
// siblings of the same name: the name, and "[i]" where an earlier sibling shares it or where the
// name itself ends like an index (the first "gun[2]" is written "gun[2][0]", which cannot be
// read as the third "gun").
std::string WriteStep(std::string_view name, size_t namesakesBefore);

// The part of a path that names `self` among `siblings` (in order; `nameOf(s)` a sibling's
// name). Just the name when `self` is not among them.
template <class Range, class Self, class NameOf>
std::string StepAmong(const Range& siblings, const Self& self, NameOf nameOf) {
  const std::string_view name = nameOf(self);
  size_t before = 0;
  for (const auto& s : siblings) {
    if (s == self) return WriteStep(name, before);
    if (nameOf(s) == name) ++before;
  }
  return WriteStep(name, 0);
}

// The path from just below `top` down to `object`: `parentOf(o)` is o's parent (`none` above a
// root) and `stepOf(o)` its part of the path. With `top` == `none` the path starts at a root.
template <class T, class ParentOf, class StepOf>
std::string WritePath(T object, std::type_identity_t<T> top, std::type_identity_t<T> none, ParentOf parentOf,
                      StepOf stepOf) {
  std::vector<std::string> steps;
  for (T o = object; o != top && o != none; o = parentOf(o)) steps.push_back(stepOf(o));
  std::string out;
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    if (!out.empty()) out += '/';
    out += *it;
  }
  return out;
}

}  // namespace rl
