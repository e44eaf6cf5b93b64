/*
 * Switches the cross-promotion icons by the release-date gate and the test panel by a platform
 * setting, and forwards the panel's buttons to the ad manager. Icons and buttons look the manager
 * up through AdManager::Instance whenever they need it and keep no pointer to it.
 */
#include "ads/mediation/CrossPromotion.h"

#include "ads/mediation/AdManager.h"
#include "platform/engine/World.h"
#include "platform/services/Platform.h"

namespace rl {
namespace {
// Entries that refer to no object are passed over, so a gap in the list does not stop the others.
void SetAll(const std::vector<Ref<GameObject>>& objects, bool active) {
  for (const Ref<GameObject>& o : objects)
    if (GameObject* object = o.get()) object->SetActive(active);
}

// Runs `call` on the registered manager; without one the button does nothing.
template <class Call>
void OnManager(World& world, Call call) {
  if (AdManager* m = AdManager::Instance(world)) call(*m);
}
}  // namespace

void MarketingIconScript::Start() {
  // Hiding comes first, so the icons stay hidden when there is no manager or the gate is closed.
  // The gate is read once: a release date reached later does not bring them up until Start runs
  // again.
  SetAll(marketingICONS, false);
  AdManager* manager = AdManager::Instance(world());
  if (manager && manager->ShowAdsForTimeCheck()) SetAll(marketingICONS, true);
}

void MarketingIconScript::Register(TypeRegistry& r) {
  r.Add<MarketingIconScript>("MarketingIconScript").Field("marketingICONS", &MarketingIconScript::marketingICONS);
}

void TestScript::ShowFBBanner() {
  OnManager(world(), [](AdManager& m) { m.ShowAdmobBannerRectangle(); });
}
void TestScript::HideFBBanner() {
  OnManager(world(), [](AdManager& m) { m.HideAdmobBannerRectangle(); });
}
void TestScript::ShowBanner() {
  OnManager(world(), [](AdManager& m) { m.ShowBanner02(); });
}
void TestScript::HideBanner() {
  OnManager(world(), [](AdManager& m) { m.HideBanner02(); });
}
void TestScript::Showint() {
  OnManager(world(), [](AdManager& m) { m.ShowSequence(0); });
}

void TestScript::Register(TypeRegistry& r) {
  r.Add<TestScript>("TestScript")
      .Action("ShowFBBanner", &TestScript::ShowFBBanner)
      .Action("HideFBBanner", &TestScript::HideFBBanner)
      .Action("ShowBanner", &TestScript::ShowBanner)
      .Action("HideBanner", &TestScript::HideBanner)
      .Action("Showint", &TestScript::Showint);
}

void TestPanelSwitch::Awake() {
  // An unset panel is left alone.
  if (GameObject* p = panel.get()) p->SetActive(Platform::Of(world()).adTestPanel());
}

void TestPanelSwitch::Register(TypeRegistry& r) {
  r.Add<TestPanelSwitch>("TestPanelSwitch").Field("panel", &TestPanelSwitch::panel);
}

void TestScriot::Register(TypeRegistry& r) { r.Add<TestScriot>("TestScriot"); }

}  // namespace rl
