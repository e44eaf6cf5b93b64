#pragma once
// What a scenario line names: a component member, an object's active flag or position, a saved
// key, a tag count, or one of the world's values (time scale, elapsed time, volume, scene name).

#include <optional>
#include <string>
#include <string_view>

namespace rl {

struct Target {
  enum class Kind {
    Member,       // "<path>:<Component>.<name>": a registered field, or an operation for press
    Active,       // "<path>:active", active in the hierarchy
    ActiveSelf,   // "<path>:activeSelf", the object's own flag
    Position,     // "<path>:position", world coordinates
    Pref,         // "pref:<Key>"
    Tag,          // "tag:<Tag>", the number of active objects with that tag
    TimeScale,    // "time:scale"
    TimeElapsed,  // "time:elapsed", scaled seconds since the run started
    AudioVolume,  // "audio:volume"
    AudioPlays,   // "audio:plays" (every clip) or "audio:plays:<clip>", plays so far
    SceneName,    // "scene:name"
  };

  Kind kind = Kind::Member;
  std::string text;       // as written, without quotes; the trace repeats it
  std::string path;       // Member, Active, Position
  std::string component;  // Member
  std::string name;       // Member: field or operation; Pref: key; Tag: tag; AudioPlays: clip (empty: all)

  // Whether `set` can write it (tag counts, elapsed time and the scene name are read-only).
  bool writable() const;
};

// Reads a target; empty with the reason in `error` when the text is not one. "pref:", "tag:",
// "time:scale", "time:elapsed", "audio:volume", "audio:plays[:<clip>]" and "scene:name" are reserved; anything else is
// split at its last ':' into an object path and a member.
std::optional<Target> ParseTarget(std::string_view text, std::string& error);

}  // namespace rl
