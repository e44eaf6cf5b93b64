// The patrolling soldier and the hit rules: arrival at 2.0, death by its hit-point receiver and
// removal 3 s later; the body-hit table on the human body (every bone tag kills and scores once),
// the mended alerted soldier, and what a collider without its soldier does.
#include <gtest/gtest.h>

#include <set>

#include "EnemyFixture.h"
#include "game/enemies/BodyHitTable.h"
#include "game/enemies/Hit_Body.h"
#include "game/enemies/SoldierDamageManager.h"
#include "platform/physics/Collider.h"
#include "platform/weaponkit/HitReceiver.h"

namespace rl::test {
namespace {

class PatrolAndHitTest : public EnemyTest {
 protected:
  // A shot on `bone` (an object with a collider), delivered as the rifle does.
  int Hit(GameObject& bone, int32_t damage = 25, int32_t deadBodyIndex = 0) {
    RaycastHit hit;
    hit.gameObject = &bone;
    hit.collider = bone.GetComponent<Collider>();
    hit.point = bone.transform().position();
    hit.normal = {0, 0, -1};
    Shot shot;
    shot.shooter = player;
    shot.damage = damage;
    shot.deadBodyIndex = deadBodyIndex;
    return DeliverHit(hit, shot);
  }
};

TEST_F(PatrolAndHitTest, APatrollingSoldierArrivesTwoUnitsShortAndTurnsToTheNextPointInThatFrame) {
  SoldierRig rig = MakeSoldier<Patrolling>({0, 0, 0}, {{0, 0, 2.5f}, {10, 0, 10}, {-10, 0, 10}}, {});
  auto* s = rig.root->GetComponent<Patrolling>();
  s->isDead = 7;  // a scene value: replaced by 1 at start
  Frames(1, 0.02f);
  EXPECT_EQ(s->isDead, 1);
  s->currentWayPoint = 0;
  Vec3 last = rig.root->transform().position();
  for (int i = 0; i < 200 && s->currentWayPoint == 0; ++i) {
    last = rig.root->transform().position();
    Frames(1, 0.02f);
  }
  ASSERT_EQ(s->currentWayPoint, 1);
  EXPECT_LT(glm::distance(last, Vec3(0, 0, 2.5f)), 2.0f);
  EXPECT_GT(glm::distance(last, Vec3(0, 0, 2.5f)), 1.9f);
  EXPECT_FLOAT_EQ(s->currentWaypointDistance, glm::distance(last, Vec3(0, 0, 2.5f)));
  EXPECT_TRUE(rig.animation->IsPlaying("@-walk_02"));
}

TEST_F(PatrolAndHitTest, ThePatrollingSoldierDiesByItsDamageManagerAndGoesThreeSecondsLater) {
  struct Case {
    std::vector<std::string> deadbody;
    int32_t deadBodyIndex;  // of the killing shot; -1: none
    int deadAfterFrames;    // frames after the killing hit until isDead leaves 1; -1: never
  };
  const Case cases[] = {
      {{"HumanRagdoll"}, 0, 0},   // at the killing hit
      {{"HumanRagdoll"}, -1, 1},  // a hit without an index: the next frame's rule
      {{}, 0, -1},                // an empty dead-body list never kills
  };
  for (const Case& c : cases) {
    SoldierRig rig = MakeSoldier<Patrolling>({0, 0, 0}, {{0, 0, 5}, {5, 0, 5}, {5, 0, 0}}, {});
    auto* s = rig.root->GetComponent<Patrolling>();
    auto* damage = rig.root->AddComponent<SoldierDamageManager>();
    damage->hp = 50;
    damage->deadbody = c.deadbody;
    Frames(1, 0.1f);
    Hit(*rig.root, 30, c.deadBodyIndex);
    EXPECT_EQ(s->isDead, 1);
    Hit(*rig.root, 30, c.deadBodyIndex);
    if (c.deadAfterFrames == 0) {
      EXPECT_EQ(s->isDead, 2);
    }
    Ref<GameObject> soldier = rig.root;
    if (c.deadAfterFrames < 0) {
      Frames(50, 0.1f);
      EXPECT_EQ(s->isDead, 1) << "walks on however often it is hit";
      EXPECT_TRUE(soldier);
      world->Destroy(rig.root);
      Frames(1, 0.1f);
      continue;
    }
    // The first frame that plays the death clip is the first dead frame.
    double firstDead = -1.0;
    for (int i = 0; i < 3 && firstDead < 0.0; ++i) {
      Frames(1, 0.1f);
      if (rig.animation->IsPlaying("@-death_01")) firstDead = world->time().time;
    }
    ASSERT_GE(firstDead, 0.0);
    EXPECT_GT(s->isDead, 1);
    // The counter keeps rising each frame while hp is 0 or less; the removal stays put.
    const int32_t dead = s->isDead;
    Frames(1, 0.1f);
    EXPECT_GT(s->isDead, dead);
    while (soldier && world->time().time < firstDead + 10.0) Frames(1, 0.1f);
    EXPECT_NEAR(world->time().time - firstDead, 3.0, 1e-3);
  }
}

TEST_F(PatrolAndHitTest, EveryBoneTagOfTheHumanBodyKillsItsSoldierAndScoresOnce) {
  GameObject* unit = Place("NavMeshSoldier", {0, 0, 20});
  ASSERT_TRUE(unit);
  GameObject* root = nullptr;
  for (Transform* c : unit->transform().children())
    if (c->gameObject().GetComponent<EnemyAINavMesh>()) root = &c->gameObject();
  ASSERT_TRUE(root);
  std::vector<Collider*> bones;
  root->GetComponentsInChildren(bones);
  std::set<std::string> tags;
  Frames(1, 0.02f);
  for (Collider* bone : bones) {
    GameObject& o = bone->gameObject();
    if (!BodyHitRowOf(o.tag())) continue;
    tags.insert(o.tag());
    auto* s = root->GetComponent<EnemyAINavMesh>();
    s->isDead = 0;
    const int32_t score = Score();
    EXPECT_EQ(Hit(o), 1) << o.path();
    EXPECT_EQ(s->isDead, 1) << o.path();
    EXPECT_EQ(Score(), score + 1) << o.path();
  }
  EXPECT_EQ(tags.size(), kBodyHitTable.size());
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
}

TEST_F(PatrolAndHitTest, AHeadShotAndAToeShotEachKillAndAddExactlyOneEvenOnTheAlertedSoldier) {
  for (const char* kind : {"NavMeshSoldier", "AlertSoldier"}) {
    for (const char* tag : {"Head", "Toe"}) {
      GameObject* unit = Place(kind, {0, 0, 20});
      ASSERT_TRUE(unit);
      Frames(1, 0.02f);
      std::vector<Collider*> bones;
      unit->GetComponentsInChildren(bones);
      GameObject* bone = nullptr;
      for (Collider* b : bones)
        if (b->gameObject().CompareTag(tag)) bone = &b->gameObject();
      ASSERT_TRUE(bone) << kind << " " << tag;
      const int32_t score = Score();
      Hit(*bone);
      GameObject* root = Ancestor(*bone, BodyHitRowOf(tag)->levels);
      const int32_t isDead = std::string_view(kind) == "AlertSoldier"
                                 ? root->GetComponent<EnemyAINavMeshAlert1>()->isDead
                                 : root->GetComponent<EnemyAINavMesh>()->isDead;
      EXPECT_EQ(isDead, 1) << kind << " " << tag;
      EXPECT_EQ(Score(), score + 1) << kind << " " << tag;
      // A second hit during the four seconds before removal still scores.
      Frames(10, 0.1f);
      Hit(*bone);
      EXPECT_EQ(Score(), score + 2) << kind << " " << tag;
      Ref<GameObject> soldier = root;
      Frames(40, 0.1f);
      EXPECT_FALSE(soldier) << kind << " " << tag << ": removed 4.0 s after its first dead frame";
      world->Destroy(unit);
      Frames(1, 0.02f);
    }
  }
}

TEST_F(PatrolAndHitTest, ABoneOrHullWithoutItsEnemySkipsTheRuleWithOneErrorLine) {
  world->BeginBuild();
  GameObject* stray = world->CreateObject("Stray");
  GameObject* head = world->CreateObject("Head", &stray->transform());
  head->SetTag("Head");
  head->AddComponent<SphereCollider>();
  head->AddComponent<Hit_Body>();
  GameObject* crate = world->CreateObject("Crate");  // any other tag: the rule changes nothing
  crate->AddComponent<BoxCollider>();
  crate->AddComponent<Hit_Body>();
  GameObject* hull = world->CreateObject("Hull");
  hull->SetTag("Enemy");
  hull->AddComponent<BoxCollider>();
  hull->AddComponent<Hit_Body>();
  world->EndBuild();
  Hit(*head);
  Hit(*crate);
  Hit(*hull);
  EXPECT_EQ(Score(), 0);
  EXPECT_EQ(
      ErrorLines(),
      (std::vector<std::string>{
          "\"Stray/Head\": a \"Head\" collider needs its soldier 7 levels up; the tree is not that deep; the hit "
          "kills no one and scores nothing",
          "\"Hull\": a collider tagged \"Enemy\" needs a TankScript on its own object; the hit damages nothing and "
          "scores nothing",
      }));
  // The kit's own handling still follows: the hit sound plays for each.
  EXPECT_EQ(sound->playCount("HitSound"), 3u);
}

}  // namespace
}  // namespace rl::test
