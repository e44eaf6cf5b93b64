#pragma once
// The two store pages the main menu links to, as configuration on the menu's object, and how a
// link is handed to the platform. A link is only ever passed on as data (never to a shell), and
// only when it is a plain https:// address.

#include <string>
#include <string_view>

#include "platform/data/Registry.h"
#include "platform/engine/Component.h"
#include "platform/services/LinkOpener.h"

namespace rl {

class World;

class StoreLinks final : public Component {
 public:
  std::string gameStorePage;   // the game's own page, for rating it
  std::string makerStorePage;  // the maker's search page, for more games

  static void Register(TypeRegistry& registry);
};

// Why `url` may not be opened ("" when it may): it must be an https:// address without spaces
// or control characters.
std::string LinkProblem(std::string_view url);

// Opens `url` through the platform's LinkOpener, with one log line. A link that may not be opened,
// or a world without an opener, gets one error line instead.
void OpenStoreLink(World& world, std::string_view url);

}  // namespace rl
