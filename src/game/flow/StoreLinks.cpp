/*
 * Checks web addresses and hands the accepted ones to the platform. LinkProblem holds the rule in
 * one place: OpenStoreLink applies it just before opening, and the field validation applies it to
 * both configured pages, so a bad address is reported as a data problem as well as when it is
 * used.
 */
#include "game/flow/StoreLinks.h"

#include <fmt/format.h>

#include "platform/engine/ControlText.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/services/Platform.h"

namespace rl {

namespace {
constexpr std::string_view kScheme = "https://";
}  // namespace

std::string LinkProblem(std::string_view url) {
  if (url.empty()) return "is empty";
  if (url.substr(0, kScheme.size()) != kScheme || url.size() == kScheme.size())
    return fmt::format("\"{}\" is not an https:// address", url);
  if (url.find(' ') != std::string_view::npos || HoldsControlCharacter(url))
    return fmt::format("\"{}\" holds a space or a control character", url);
  return {};
}

void OpenStoreLink(World& world, std::string_view url) {
  if (const std::string problem = LinkProblem(url); !problem.empty()) {
    Log::Error(fmt::format("store link not opened: {}", problem));
    return;
  }
  LinkOpener* opener = Platform::Of(world).linkOpener();
  if (!opener) {
    Log::Error(fmt::format("store link {} not opened: nothing here can open links", url));
    return;
  }
  opener->OpenURL(url);
}

void StoreLinks::Register(TypeRegistry& registry) {
  registry.Add<StoreLinks>("StoreLinks")
      .Field("gameStorePage", &StoreLinks::gameStorePage)
      .Field("makerStorePage", &StoreLinks::makerStorePage)
      .Validate([](const StoreLinks& links, std::vector<FieldProblem>& problems) {
        for (auto [name, url] :
             {std::pair{"gameStorePage", &links.gameStorePage}, {"makerStorePage", &links.makerStorePage}})
          if (std::string problem = LinkProblem(*url); !problem.empty()) problems.push_back({name, std::move(problem)});
      });
}

}  // namespace rl
