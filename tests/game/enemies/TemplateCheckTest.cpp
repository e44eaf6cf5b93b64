// `ridgeline check` on the enemy templates: the shipped ones are sound; a human body with a bone
// tag at the wrong depth, soldiers with short lists, a bone collider far from its soldier, a hull
// without its tank and a bullet or shell without its Rigidbody are each reported at their place.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "EnemyFixture.h"
#include "game/enemies/BodyHitTable.h"
#include "support/SourcePaths.h"
#include "support/TempFolders.h"

namespace rl::test {
namespace {

const std::filesystem::path kResources = std::filesystem::path(RIDGELINE_ASSETS) / "resources";

// A temporary assets folder holding a copy of the game's templates, sounds and config.
struct CopiedAssets : TempAssets {
  CopiedAssets() {
    std::filesystem::copy(kResources, root() / "resources",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy(std::filesystem::path(RIDGELINE_ASSETS) / "config", root() / "config",
                          std::filesystem::copy_options::recursive);
  }
  // Rewrites the first `from` of resources/<file> as `to`.
  void Replace(const std::string& file, const std::string& from, const std::string& to) const {
    std::string text = ReadFile(root() / "resources" / file);
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    Write("resources/" + file, text);
  }
  std::vector<std::string> Problems(const std::string& file) const {
    return CheckFile(root() / "resources" / file, root(), AllTypes());
  }
};

bool AnyContains(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

TEST(TemplateCheck, TheShippedEnemyTemplatesAreSound) {
  for (const char* name : {"HumanBody", "NavMeshSoldier", "AlertSoldier", "PatrolSoldier", "TankBody", "TankWreck",
                           "Tank", "Bullet", "TankBullet", "Explosion", "HumanRagdoll"})
    EXPECT_EQ(CheckFile(kResources / (std::string(name) + ".json"), RIDGELINE_ASSETS, AllTypes()),
              std::vector<std::string>{})
        << name;
}

TEST(TemplateCheck, TheHumanBodysBoneTagsLieAtTheirTableDepths) {
  World world;
  AssetLibrary assets(RIDGELINE_ASSETS, AllTypes());
  world.scenes().SetSceneSource(&assets);
  GameObject* body = world.Instantiate("HumanBody", Vec3(0.0f), IdentityQuat());
  ASSERT_TRUE(body);
  std::vector<GameObject*> stack{body};
  std::map<std::string, std::set<int>> depths;  // tag -> depths below the root
  std::function<void(GameObject&, int)> walk = [&](GameObject& o, int depth) {
    if (BodyHitRowOf(o.tag())) depths[o.tag()].insert(depth);
    for (Transform* c : o.transform().children()) walk(c->gameObject(), depth + 1);
  };
  walk(*body, 0);
  const std::map<std::string, std::set<int>> expected = {
      {"Pelvis", {3}}, {"Spine", {4}}, {"Thigh", {5}},    {"Calf", {6}},
      {"Toe", {8}},    {"Head", {7}},  {"UpperArm", {8}}, {"Forearm", {9}},
  };
  EXPECT_EQ(depths, expected);
}

TEST(TemplateCheck, ABodyWithABoneTagAtAnotherDepthIsRejected) {
  CopiedAssets assets;
  // The left calf tagged as a toe: a "Toe" 6 levels down, and one calf fewer.
  assets.Replace("HumanBody.json", "\"tag\": \"Calf\"", "\"tag\": \"Toe\"");
  std::vector<std::string> problems = assets.Problems("HumanBody.json");
  ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
  EXPECT_TRUE(AnyContains(problems,
                          "/object/components/1: bone \"Model/Armature/Pelvis/Hip_L/Thigh_L/Calf_L\" tagged "
                          "\"Toe\" is 6 levels below the body's root; the hit rule looks 8 levels up"))
      << problems[0];
  // Every soldier built on it says so at its instance.
  EXPECT_TRUE(AnyContains(assets.Problems("NavMeshSoldier.json"), "template \"HumanBody\" has 1 problem"));
}

// The bone a depth problem names is written as a path below the body's root that leads back to
// it, "[i]" telling same-named bones apart.
TEST(TemplateCheck, ABoneAtAnotherDepthIsNamedByAPathThatFindsIt) {
  World world;
  GameObject* body = world.CreateObject("Body");
  GameObject* model = world.CreateObject("Model", &body->transform());
  world.CreateObject("Part", &model->transform());
  GameObject* second = world.CreateObject("Part", &model->transform());
  second->SetTag("Pelvis");  // 2 levels below the root, where the rule looks 3 up
  std::vector<std::string> problems;
  BoneTagCheck::Check(*body, problems);
  EXPECT_TRUE(AnyContains(problems,
                          "bone \"Model/Part[1]\" tagged \"Pelvis\" is 2 levels below the body's root; "
                          "the hit rule looks 3 levels up"))
      << ::testing::PrintToString(problems);
  EXPECT_EQ(body->transform().Find("Model/Part[1]"), &second->transform());
}

TEST(TemplateCheck, ShortListsAndMissingPartsOfEnemiesAreReported) {
  const std::pair<std::string, std::string> soldierEdits[] = {
      {"\"waypoints\": [\"Waypoints/Point[0]\", \"Waypoints/Point[1]\", \"Waypoints/Point[2]\"]",
       "\"waypoints\": [\"Waypoints/Point[0]\", \"Waypoints/Point[1]\"]"},
      {"\"FiringPositionWayPoint\": [\"FiringPoint\"]", "\"FiringPositionWayPoint\": []"},
  };
  const char* soldierProblems[] = {"waypoints: needs at least 3 entries, has 2",
                                   "FiringPositionWayPoint: needs at least 1 entry, has 0"};
  for (const char* file : {"NavMeshSoldier.json", "AlertSoldier.json"})
    for (size_t i = 0; i < 2; ++i) {
      CopiedAssets assets;
      assets.Replace(file, soldierEdits[i].first, soldierEdits[i].second);
      std::vector<std::string> problems = assets.Problems(file);
      EXPECT_EQ(problems.size(), 1u) << file << ::testing::PrintToString(problems);
      EXPECT_TRUE(AnyContains(problems, soldierProblems[i])) << file << ::testing::PrintToString(problems);
    }
  {
    CopiedAssets assets;
    assets.Replace("Tank.json", "\"waypoints\": [\"FiringPoint\"]", "\"waypoints\": []");
    EXPECT_TRUE(AnyContains(assets.Problems("Tank.json"), "waypoints: needs at least 1 entry, has 0"));
  }
  {
    // The hull's Hit_Body without its TankScript.
    CopiedAssets assets;
    assets.Replace("Tank.json", "\"type\": \"TankScript\"", "\"type\": \"AutoDestroy\"");
    assets.Replace("Tank.json",
                   "\"fields\": {\n              \"waypoints\": [\"FiringPoint\"],\n              \"fireObject\": "
                   "\"Tank/Fire\",\n              \"destroyedTank\": \"FiringPoint/Wreck\"\n            }",
                   "\"fields\": {}");
    std::vector<std::string> problems = assets.Problems("Tank.json");
    EXPECT_TRUE(AnyContains(problems, "a collider tagged \"Enemy\" needs a TankScript on its own object"))
        << ::testing::PrintToString(problems);
  }
  {
    // A bone collider with Hit_Body on a body whose root carries no soldier.
    CopiedAssets assets;
    assets.Replace("AlertSoldier.json", "\"type\": \"EnemyAINavMeshAlert1\"", "\"type\": \"Patrolling\"");
    std::vector<std::string> problems = assets.Problems("AlertSoldier.json");
    EXPECT_TRUE(AnyContains(problems,
                            "a \"Head\" collider needs its soldier 7 levels up, but \"Soldier\" there has no "
                            "EnemyAINavMesh or EnemyAINavMeshAlert1"))
        << ::testing::PrintToString(problems);
  }
  // A soldier's bullet and a tank's shell without the Rigidbody they fly by.
  for (const auto& [file, mass] : {std::pair{"Bullet.json", "1"}, std::pair{"TankBullet.json", "5"}}) {
    CopiedAssets assets;
    assets.Replace(file,
                   std::string("{\n        \"type\": \"Rigidbody\",\n        \"fields\": {\n          \"mass\": ") +
                       mass + ",\n          \"useGravity\": false\n        }\n      },\n      ",
                   "");
    std::vector<std::string> problems = assets.Problems(file);
    EXPECT_EQ(problems.size(), 1u) << file << ::testing::PrintToString(problems);
    EXPECT_TRUE(AnyContains(problems, "needs a Rigidbody on its object to fly"))
        << file << ::testing::PrintToString(problems);
  }
}

}  // namespace
}  // namespace rl::test
