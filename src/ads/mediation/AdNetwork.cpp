/*
 * Turns ad networks into text and back through one table, kNames, which both directions search, so
 * a spelling changed there changes for both.
 */
#include "ads/mediation/AdNetwork.h"

#include <array>
#include <utility>

namespace rl {
namespace {
constexpr std::array<std::pair<AdNetwork, const char*>, 7> kNames{{
    {AdNetwork::EMPTY, "EMPTY"},
    {AdNetwork::ADMOBINTERSTITIAL, "ADMOBINTERSTITIAL"},
    {AdNetwork::UNITYADS, "UNITYADS"},
    {AdNetwork::FACEBOOKINTERSTITIAL, "FACEBOOKINTERSTITIAL"},
    {AdNetwork::ADMOBREWARDEDVIDEO, "ADMOBREWARDEDVIDEO"},
    {AdNetwork::UNITYADSREWARDEDVIDEO, "UNITYADSREWARDEDVIDEO"},
    {AdNetwork::FACEBOOKREWARDEDVIDEO, "FACEBOOKREWARDEDVIDEO"},
}};
}  // namespace

bool IsAdNetworkNumber(int64_t number) { return number >= kFirstAdNetworkNumber && number <= kLastAdNetworkNumber; }

std::string AdNetworkName(AdNetwork network) {
  for (const auto& [value, name] : kNames)
    if (value == network) return name;
  // Numbers 1 and 6 end up here: they pass IsAdNetworkNumber but have no row in the table, so 6
  // becomes "6".
  return std::to_string(static_cast<int32_t>(network));
}

// Matching is exact, case included; out is left untouched on failure.
bool AdNetworkFromName(const std::string& name, AdNetwork& out) {
  for (const auto& [value, n] : kNames)
    if (name == n) {
      out = value;
      return true;
    }
  return false;
}

}  // namespace rl
