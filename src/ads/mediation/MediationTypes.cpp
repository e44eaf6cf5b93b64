/*
 * Tells the type registry how to read, print and check the mediation's configuration. The
 * FieldTraits specialisations turn networks, sequences, dates and the adapter's state into Values
 * and, except for the adapter, back again; AdManager::Register names the members and attaches
 * CheckManager. Set refuses input of the wrong form, while CheckManager reports values that are
 * well formed but make no sense. Each specialisation has to stand before the code that uses it, as
 * C++ requires: the one for AdNetwork precedes the one for AdSequence, which calls it.
 */
#include "ads/mediation/MediationTypes.h"

#include <fmt/format.h>

#include "ads/mediation/AdManager.h"
#include "ads/mediation/CrossPromotion.h"

namespace rl {

// Any 32-bit number is taken, as the configuration's type allows; the manager's check reports the
// numbers outside the enumeration.
template <>
struct FieldTraits<AdNetwork> {
  static std::string TypeName() { return "ad network (a name such as \"UNITYADS\" or a number)"; }
  static Value Get(AdNetwork n, const RefContext&) {
    const std::string name = AdNetworkName(n);
    // AdNetworkName gives an unnamed value as its decimal text, and this comparison detects that.
    // 2 comes out as the string "UNITYADS", 6 as the number 6, and Set reads both forms back.
    return name == std::to_string(static_cast<int32_t>(n)) ? Value(static_cast<int64_t>(n)) : Value(name);
  }
  static bool Set(AdNetwork& m, const Value& v, const RefContext&, std::string& error) {
    // A string is taken only as a name: "2" in quotes is refused, while the bare number 2 is
    // accepted.
    if (v.isString()) {
      if (AdNetworkFromName(v.asString(), m)) return true;
      error = fmt::format("\"{}\" is not an ad network name", v.asString());
      return false;
    }
    int64_t number;
    // The bounds make the later cast to int32_t lossless. ReadInt's own message is replaced,
    // because a name would have been accepted here too.
    if (!field::ReadInt(v, INT32_MIN, INT32_MAX, number, error)) {
      error = std::string("expected an ad network name or number, got ") + v.kindName();
      return false;
    }
    // Valid for numbers without an enumerator as well, since the enumeration has a fixed
    // underlying type. An 8 is stored as 8 and left for CheckNetwork to report.
    m = static_cast<AdNetwork>(number);
    return true;
  }
};

// The configured members; count and isFirst are printed but start at 0 and true whatever the data.
template <>
struct FieldTraits<AdSequence> {
  static std::string TypeName() { return "ad sequence"; }
  static Value Get(const AdSequence& s, const RefContext& ctx) {
    return Value::Object{{"count", s.count},
                         {"adSequence", FieldTraits<std::vector<AdNetwork>>::Get(s.adSequence, ctx)},
                         {"failOver", FieldTraits<AdNetwork>::Get(s.failOver, ctx)},
                         {"skipFirst", s.skipFirst},
                         {"isFirst", s.isFirst}};
  }
  static bool Set(AdSequence& m, const Value& v, const RefContext& ctx, std::string& error) {
    if (!v.isObject()) {
      error = std::string("expected an object, got ") + v.kindName();
      return false;
    }
    // Filled apart from `m`, so a failure halfway leaves the old sequence whole. Keys that are
    // absent take the defaults of a new AdSequence, not the old values: an empty list, failOver
    // EMPTY and skipFirst true.
    AdSequence out;
    for (const auto& [key, member] : v.asObject()) {
      bool ok;
      if (key == "adSequence") ok = FieldTraits<std::vector<AdNetwork>>::Set(out.adSequence, member, ctx, error);
      else if (key == "failOver") ok = FieldTraits<AdNetwork>::Set(out.failOver, member, ctx, error);
      else if (key == "skipFirst") ok = FieldTraits<bool>::Set(out.skipFirst, member, ctx, error);
      else {
        // count and isFirst end up here too, although Get prints them, so a printed sequence is
        // accepted as input only once those two are taken out.
        error =
            fmt::format("unknown key \"{}\" (an ad sequence has \"adSequence\", \"failOver\" and \"skipFirst\")", key);
        return false;
      }
      if (!ok) {
        // Puts the key in front, so that the message tells which member failed, as in: failOver:
        // "X" is not an ad network name.
        error = key + ": " + error;
        return false;
      }
    }
    m = std::move(out);
    return true;
  }
};

template <>
struct FieldTraits<LocalDateTime> {
  static std::string TypeName() { return "date and time (YYYY-MM-DDTHH:MM:SS)"; }
  static Value Get(const LocalDateTime& t, const RefContext&) { return t.ToString(); }
  static bool Set(LocalDateTime& m, const Value& v, const RefContext&, std::string& error) {
    // A value that is not a string becomes nullopt without reaching Parse, so a wrong kind and a
    // malformed date share one message. `m` is written only after a successful parse.
    std::optional<LocalDateTime> t = v.isString() ? LocalDateTime::Parse(v.asString()) : std::nullopt;
    if (!t) {
      error = "expected a date and time as \"YYYY-MM-DDTHH:MM:SS\"";
      return false;
    }
    m = *t;
    return true;
  }
};

// The adapter's interstitial state, for print; it is not data.
template <>
struct FieldTraits<AdMob> {
  static std::string TypeName() { return "mobile-ads adapter (read only)"; }
  static Value Get(const AdMob& a, const RefContext&) {
    return Value::Object{{"interstitialShowed", a.interstitialShowed},
                         {"interstitialStopped", a.interstitialStopped},
                         {"interstitialFailedCounter", a.interstitialFailedCounter},
                         {"interstitialID", a.interstitialID}};
  }
  // Refuses every value, so the adapter's state can be printed but not set through this type.
  static bool Set(AdMob&, const Value&, const RefContext&, std::string& error) {
    error = "the adapter's state cannot be written";
    return false;
  }
};

namespace {

// The order follows BannerSize's numbers, from Banner 0 to SmartBanner 4, so a new size belongs at
// the same place in both.
const std::vector<std::string> kBannerSizes{"Banner", "MediumRectangle", "IABBanner", "Leaderboard", "SmartBanner"};
const std::vector<std::string> kPositions{"Top",        "Bottom",      "TopLeft", "TopRight",
                                          "BottomLeft", "BottomRight", "Center"};

// `where` opens the message and locates the entry, since all of these are filed under the one
// field adSequences. 1 and 6 pass because they lie within the range; 8 and -2 are reported.
void CheckNetwork(AdNetwork n, const std::string& where, std::vector<FieldProblem>& out) {
  const auto number = static_cast<int32_t>(n);
  if (!IsAdNetworkNumber(number))
    out.push_back({"adSequences", fmt::format("{}: {} is not an ad network (they are {} to {})", where, number,
                                              kFirstAdNetworkNumber, kLastAdNetworkNumber)});
}

// Appends an entry for each problem it finds instead of stopping at the first, so a configuration
// can be corrected in one go. The date goes through the same IsCalendarDate that
// ComputeReleaseDate uses, so this check and start-up agree on what a valid date is.
void CheckManager(const AdManager& m, std::vector<FieldProblem>& out) {
  if (!AdManager::IsCalendarDate(m.Day, m.Month, m.Year))
    out.push_back({"Day",
                   fmt::format("Day {}, Month {}, Year {} is not a calendar date: the manager will log an "
                               "error at start-up and hold no banners or icons back",
                               m.Day, m.Month, m.Year),
                   true});
  // The game asks for sequences 0 to 3; a request for a missing one shows nothing.
  if (const size_t n = m.adSequences.size(); n < AdManager::kRequestedSequences) {
    // The highest number the game asks for, 3. The missing ones start at n, the first index past
    // the list: three sequences give "sequence 3", one gives "sequences 1 to 3", none gives
    // "sequences 0 to 3".
    const size_t last = AdManager::kRequestedSequences - 1;
    const std::string missing =
        n == last ? fmt::format("sequence {}", last) : fmt::format("sequences {} to {}", n, last);
    out.push_back({"adSequences",
                   fmt::format("has {} sequence{}; the game asks for sequences 0 to {}, and its requests for {} will "
                               "show nothing",
                               n, n == 1 ? "" : "s", last, missing),
                   true});
  }
  // Covers every configured sequence, those beyond the number the game asks for included. An empty
  // list is reported because AdManager::Sequence treats it like a missing sequence.
  for (size_t i = 0; i < m.adSequences.size(); ++i) {
    const AdSequence& s = m.adSequences[i];
    if (s.adSequence.empty())
      out.push_back({"adSequences", fmt::format("sequence {}: adSequence is empty; requests for it would show "
                                                "nothing",
                                                i)});
    for (size_t j = 0; j < s.adSequence.size(); ++j)
      CheckNetwork(s.adSequence[j], fmt::format("sequence {}: adSequence entry {}", i, j), out);
    // Checked even when the rotation list is empty. A sequence without a configured fail-over
    // passes, since EMPTY is -1, the lowest number allowed.
    CheckNetwork(s.failOver, fmt::format("sequence {}: failOver", i), out);
  }
}

}  // namespace

// The strings are the names by which the registry knows the members, so renaming one here changes
// what data has to say. Run-time state such as initialized and isLoaded is registered beside the
// configuration, but the pointers to live ad objects are not. The actions listed are methods
// without parameters; ShowSequence, which needs a number, is not among them.
void AdManager::Register(TypeRegistry& r) {
  r.Add<AdManager>("AdManager")
      .Field("Day", &AdManager::Day)
      .Field("Month", &AdManager::Month)
      .Field("Year", &AdManager::Year)
      .Field("releaseDate", &AdManager::releaseDate)
      .Field("currentSeqNum", &AdManager::currentSeqNum)
      .Field("adSequences", &AdManager::adSequences)
      .EnumField("admobBannerSize", &AdManager::admobBannerSize, kBannerSizes)
      .EnumField("admobBannerPosition", &AdManager::admobBannerPosition, kPositions)
      .Field("isShowingBanner", &AdManager::isShowingBanner)
      .EnumField("admobBannerSize02", &AdManager::admobBannerSize02, kBannerSizes)
      .EnumField("admobBannerPosition02", &AdManager::admobBannerPosition02, kPositions)
      .Field("isShowingBanner02", &AdManager::isShowingBanner02)
      .EnumField("admobBannerRectanglePosition", &AdManager::admobBannerRectanglePosition, kPositions)
      .Field("isShowingRectangle", &AdManager::isShowingRectangle)
      .Field("initialized", &AdManager::initialized)
      .Field("aSAdmobAppID", &AdManager::aSAdmobAppID)
      .Field("aSAdmobBannerID", &AdManager::aSAdmobBannerID)
      .Field("aSAdmobBannerID02", &AdManager::aSAdmobBannerID02)
      .Field("aSAdmobRectangleBannerID", &AdManager::aSAdmobRectangleBannerID)
      .Field("aSAdmobInterstitialID", &AdManager::aSAdmobInterstitialID)
      .Field("aSAdmobRewardedID", &AdManager::aSAdmobRewardedID)
      .Field("aSUnityAdsID", &AdManager::aSUnityAdsID)
      .Field("FbInterstitialID", &AdManager::FbInterstitialID)
      .Field("FbRewardedID", &AdManager::FbRewardedID)
      .Field("isLoaded", &AdManager::isLoaded)
      .Field("didClose", &AdManager::didClose)
      .Field("isRewardedUsed", &AdManager::isRewardedUsed)
      .Field("admobBannerID", &AdManager::admobBannerID)
      .Field("admobBannerID02", &AdManager::admobBannerID02)
      .Field("admobInterstitialID", &AdManager::admobInterstitialID)
      .Field("unityAdsID", &AdManager::unityAdsID)
      .Field("initAdmobInterstitial", &AdManager::initAdmobInterstitial)
      .Field("adMob", &AdManager::adMob)
      .Action("ShowBanner", &AdManager::ShowBanner)
      .Action("HideBanner", &AdManager::HideBanner)
      .Action("ShowBanner02", &AdManager::ShowBanner02)
      .Action("HideBanner02", &AdManager::HideBanner02)
      .Action("ShowAdmobBannerRectangle", &AdManager::ShowAdmobBannerRectangle)
      .Action("HideAdmobBannerRectangle", &AdManager::HideAdmobBannerRectangle)
      .Action("initializeAdmobBanner", &AdManager::initializeAdmobBanner)
      .Action("initializeAdmobBanner02", &AdManager::initializeAdmobBanner02)
      .Action("initializeAdmobBannerRectangle", &AdManager::initializeAdmobBannerRectangle)
      .Action("RequestRewardBasedVideo", &AdManager::RequestRewardBasedVideo)
      .Action("LoadFbRewardedVideo", &AdManager::LoadFbRewardedVideo)
      .Action("RewardedAdReward", &AdManager::RewardedAdReward)
      .Validate(CheckManager);
}

// The single call that registers all of the mediation's behaviours. A new one needs its own
// Register and a line here, or this call leaves it out of the registry.
void RegisterMediationTypes(TypeRegistry& registry) {
  AdManager::Register(registry);
  MarketingIconScript::Register(registry);
  TestScript::Register(registry);
  TestPanelSwitch::Register(registry);
  TestScriot::Register(registry);
}

}  // namespace rl
