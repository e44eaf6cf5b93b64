/*
 * Parses target text into a kind plus the path, component or name that the kind needs. The fixed
 * texts are tried first, then the reserved prefixes, and what is left is split into an object path
 * and a member. This order matters: "time:scale" would otherwise be taken for a member "scale" of
 * an object "time". On failure the result is empty and `error` says why.
 */
#include "app/headless/Target.h"

#include <fmt/format.h>

namespace rl {
namespace {

struct WorldTarget {
  std::string_view text;
  Target::Kind kind;
};

// Targets that are complete as they stand and must match in full; those followed by a name are
// handled in ParseTarget.
constexpr WorldTarget kWorldTargets[] = {
    {"time:scale", Target::Kind::TimeScale},
    {"time:elapsed", Target::Kind::TimeElapsed},
    {"audio:volume", Target::Kind::AudioVolume},
    {"scene:name", Target::Kind::SceneName},
};

// substr stops at the end of the text, so a text shorter than the prefix simply compares unequal.
bool HasPrefix(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// "<Component>.<name>" after the object path.
bool ParseMember(std::string_view member, Target& t, std::string& error) {
  size_t dot = member.find('.');
  if (dot == std::string_view::npos) {
    error = "expected \"active\", \"activeSelf\", \"position\" or <Component>.<name> after ':', got \"" +
            std::string(member) + "\"";
    return false;
  }
  t.component = std::string(member.substr(0, dot));
  t.name = std::string(member.substr(dot + 1));
  // The split is at the first dot, so "A.b.c" leaves "b.c" as the name and is refused, as are "A."
  // and ".b".
  if (t.component.empty() || t.name.empty() || t.name.find('.') != std::string::npos) {
    error = "expected <Component>.<name> after ':', got \"" + std::string(member) + "\"";
    return false;
  }
  return true;
}

}  // namespace

// Set does nothing for the kinds excluded here, so the two lists must agree.
bool Target::writable() const {
  return kind != Kind::Tag && kind != Kind::TimeElapsed && kind != Kind::SceneName && kind != Kind::AudioPlays;
}

std::optional<Target> ParseTarget(std::string_view text, std::string& error) {
  using Kind = Target::Kind;
  Target t;
  t.text = std::string(text);
  if (text.empty()) {
    error = "empty target";
    return std::nullopt;
  }
  for (const WorldTarget& w : kWorldTargets)
    if (text == w.text) {
      t.kind = w.kind;
      return t;
    }
  if (text == "audio:plays") {
    t.kind = Kind::AudioPlays;
    return t;
  }
  if (HasPrefix(text, "audio:plays:")) {
    t.kind = Kind::AudioPlays;
    // 12 is the length of "audio:plays:"; the rest is the clip's name.
    t.name = std::string(text.substr(12));
    if (t.name.empty()) {
      error = fmt::format("\"{}\" names no clip", text);
      return std::nullopt;
    }
    return t;
  }
  for (auto [prefix, kind] :
       {std::pair{std::string_view("pref:"), Kind::Pref}, std::pair{std::string_view("tag:"), Kind::Tag}})
    if (HasPrefix(text, prefix)) {
      t.kind = kind;
      t.name = std::string(text.substr(prefix.size()));
      if (t.name.empty()) {
        error = fmt::format("\"{}\" names no {}", text, kind == Kind::Pref ? "key" : "tag");
        return std::nullopt;
      }
      return t;
    }
  // The last colon is used so that a path may contain colons: "a:b:active" gives the path "a:b"
  // and the member "active".
  size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) {
    error = fmt::format(
        "\"{}\" is not a target (expected <path>:<member>, pref:<Key>, tag:<Tag>, "
        "time:scale, time:elapsed, audio:volume, audio:plays[:<clip>] or scene:name)",
        text);
    return std::nullopt;
  }
  t.path = std::string(text.substr(0, colon));
  if (t.path.empty()) {
    error = fmt::format("\"{}\" has no object path before ':'", text);
    return std::nullopt;
  }
  std::string_view member = text.substr(colon + 1);
  if (member == "active") {
    t.kind = Kind::Active;
  } else if (member == "activeSelf") {
    t.kind = Kind::ActiveSelf;
  } else if (member == "position") {
    t.kind = Kind::Position;
  } else {
    t.kind = Kind::Member;
    if (!ParseMember(member, t, error)) return std::nullopt;
  }
  return t;
}

}  // namespace rl
