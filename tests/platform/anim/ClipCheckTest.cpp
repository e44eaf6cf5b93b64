// `ridgeline check` on clips: a clip naming a bone that is not below its player is reported at
// the clip list's place, and the file does not load.
#include <gtest/gtest.h>

#include "platform/anim/AnimTypes.h"
#include "platform/data/Assets.h"
#include "support/TempFolders.h"

namespace rl::test {
namespace {

// Writes two broken assets and compares the whole report, so a missing, extra or reordered problem
// fails the test.
TEST(ClipCheck, ClipsNamingMissingBonesOrRepeatingANameAreReportedAtTheirPlace) {
  TypeRegistry registry;
  RegisterAnimTypes(registry);
  TempAssets assets;
  // Bones are paths below the object that holds the Animation. Hips has only the child Arm, so
  // "Hips/Hand" in entry 1 is not found, while entry 2 names a real bone but reuses the name of
  // entry 0.
  assets.Write("resources/Body.json", R"({ "object": { "name": "Body",
  "components": [ { "type": "Animation", "fields": { "clip": "idle", "clips": [
    { "name": "idle", "tracks": [ { "bone": "Hips", "rotation": [[0, 0, 0, 0]] } ] },
    { "name": "wave", "tracks": [ { "bone": "Hips/Hand", "rotation": [[0, 0, 0, 0]] } ] },
    { "name": "idle", "tracks": [ { "bone": "Hips", "position": [[0, 0, 0, 0]] } ] }
  ] } } ],
  "children": [ { "name": "Hips", "children": [ { "name": "Arm" } ] } ] } })");
  // The bone path is valid here; the fault is that "clip" names "run" while the list holds only
  // "idle".
  assets.Write("resources/Sound.json", R"({ "object": { "name": "Sound",
  "components": [ { "type": "Animation", "fields": { "clip": "run", "clips": [
    { "name": "idle", "tracks": [ { "bone": "Hips/Arm", "rotation": [[0, 0, 0, 0]] } ] } ] } } ],
  "children": [ { "name": "Hips", "children": [ { "name": "Arm" } ] } ] } })");
  // Both fields sit on the second line of their file, hence the 2 after each path. Entries and
  // tracks count from 0.
  std::vector<std::string> expected = {
      "{root}/resources/Body.json:2: /object/components/0/fields/clips: entry 1: clip \"wave\" track 0: no bone "
      "\"Hips/Hand\" below \"Body\"",
      "{root}/resources/Body.json:2: /object/components/0/fields/clips: entry 2: clip \"idle\" has the name of entry 0",
      "{root}/resources/Sound.json:2: /object/components/0/fields/clip: no clip \"run\" in clips",
  };
  // Puts the temporary folder's path, known only at run time, in place of {root}.
  for (std::string& line : expected) line = assets.Expand(line);
  EXPECT_EQ(CheckAssets(assets.root(), registry), expected);
}

}  // namespace
}  // namespace rl::test
