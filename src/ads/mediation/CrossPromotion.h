#pragma once
// Beside the ad manager: the cross-promotion icons that wait for the release date, the ad test
// panel's buttons, and a behaviour that does nothing.

#include <vector>

#include "platform/data/Registry.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace rl {

// Hides the screen's cross-promotion icons at start, and shows them again once the release-date
// gate is open. "NOADS" plays no part.
class MarketingIconScript final : public Behaviour {
 public:
  std::vector<Ref<GameObject>> marketingICONS;  // the icons, in the order they are switched

  void Start() override;
  static void Register(TypeRegistry& registry);
};

// The test panel's buttons. They check neither "NOADS" nor the release-date gate.
class TestScript final : public Behaviour {
 public:
  void ShowFBBanner();  // the AdMob medium rectangle, despite the name
  void HideFBBanner();
  void ShowBanner();  // the second banner
  void HideBanner();
  void Showint();  // sequence 0

  static void Register(TypeRegistry& registry);
};

// Shows the ad test panel only when the game was started with it (`--ad-test-panel`); hides it
// otherwise, whatever the scene says.
class TestPanelSwitch final : public Behaviour {
 public:
  Ref<GameObject> panel;  // the panel's object, carrying TestScript and its buttons

  void Awake() override;
  static void Register(TypeRegistry& registry);
};

class TestScriot final : public Behaviour {
 public:
  void Start() override {}
  void Update() override {}
  static void Register(TypeRegistry& registry);
};

}  // namespace rl
