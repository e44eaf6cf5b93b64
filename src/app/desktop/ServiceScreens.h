#pragma once
// The simulated phone services on screen: banner views at their positions and sizes ("Test ad"),
// a shown interstitial or video as a full-screen test ad naming its network with a close button
// that ends it (the stand-in then raises its closed events), the play-games leaderboard and
// achievements views as overlays fed by its store, and the native yes/no dialog as a modal; all
// drawn over the game's own screens, the topmost taking the pointer.

#include <optional>
#include <string>
#include <vector>

#include "app/Frontend.h"
#include "app/desktop/Draw2D.h"
#include "app/desktop/TextCache.h"
#include "app/desktop/UiView.h"
#include "platform/services/SimulatedAds.h"
#include "platform/services/SimulatedDialog.h"
#include "platform/services/SimulatedPlayGames.h"

namespace rl {

// Banner sizes are in density-independent pixels; a phone held sideways is about 730 of them
// across, the reference canvas 1280 pixels: one of them is this many canvas pixels.
inline constexpr float kCanvasPixelsPerDp = 1.6f;

// Where a banner of that size and position sits on a canvas of that size (the window's).
UiRect BannerRect(const AdSize& size, AdPosition position, UiVector canvas = {kCanvasWidth, kCanvasHeight});
// The banners a player sees, on a canvas of that size: the views an ad has filled. A view still
// loading, or one whose request found no ad, shows nothing, as on a phone.
std::vector<UiRect> VisibleBannerRects(const std::vector<SimulatedAds::ShownBanner>& shown, UiVector canvas);
// The close button of the full-screen test ad, at the top-right corner of a canvas of that size.
UiRect FullScreenCloseRect(UiVector canvas = {kCanvasWidth, kCanvasHeight});
// The network's name as a player reads it: "AdMob", "Video Ads", "Audience Network".
const char* NetworkName(const std::string& service);

// The play-games view's panel and close button, and the dialog's buttons, on the reference
// canvas; drawn in the middle of the window's (CanvasView::Centred).
UiRect ViewPanelRect();
UiRect ViewCloseRect();
UiRect DialogYesRect();
UiRect DialogNoRect();

// What the game has configured on the play-games service, for its views: the leaderboard's id
// and the achievements' ids, element n-1 the achievement number n.
struct PlayGamesCatalogue {
  std::string leaderboardId;
  std::vector<std::string> achievementIds;
  friend bool operator==(const PlayGamesCatalogue&, const PlayGamesCatalogue&) = default;
};
// The names a player reads: "Total Score" for the game's leaderboard (an id of another's, as
// "Leaderboard"), "1st achievement" ... "23rd achievement" as the game's own lines call them.
std::string LeaderboardName(const PlayGamesCatalogue& catalogue, const std::string& id);
std::string AchievementName(const PlayGamesCatalogue& catalogue, const std::string& id);

// One row of the achievements view: its name and state ("Unlocked", "40%", "Locked").
struct AchievementRow {
  std::string name, state;
  bool unlocked = false;
  float progress = 0.0f;  // 0 to 1
};
// Every configured achievement in order, then any other the store holds progress for.
std::vector<AchievementRow> AchievementRows(const PlayGamesCatalogue& catalogue, const PlayGamesStore& store);

class ServiceScreens {
 public:
  void SetCatalogue(PlayGamesCatalogue catalogue) { catalogue_ = std::move(catalogue); }
  void Attach(SimulatedAds* ads, SimulatedPlayGames* playGames, SimulatedDialog* dialog) {
    ads_ = ads;
    playGames_ = playGames;
    dialog_ = dialog;
  }
  // Where the person's answers and closes are told (a recorded run), as script lines.
  void TellPersonActions(PersonActions* person) { person_ = person; }
  // Something of the services covers the screen: the game's buttons take no pointer meanwhile.
  bool modal() const { return top() != Top::None; }
  // The pointer's frame (coordinates on the window's canvas, `view`): a release on the button it
  // went down on acts.
  void Pointer(const CanvasView& view, glm::vec2 at, bool down, bool up);
  // The back key on what is on top: closes an ad or a view, cancels a dialog.
  void Back();
  // The banners, under whatever the frontend covers the game with (its dim included).
  void DrawBanners(Draw2D& draw, TextCache& text, const CanvasView& view);
  // The views, the dialog and a full-screen ad, over everything.
  void Draw(Draw2D& draw, TextCache& text, const CanvasView& view);

 private:
  enum class Top { None, View, Dialog, FullScreenAd };
  Top top() const;
  void CloseAd();
  void CloseView();
  void AnswerDialog(DialogResult result);
  void DrawView(Draw2D& draw, TextCache& text, const CanvasView& view, const SimulatedPlayGames::View& shown);
  void DrawDialog(Draw2D& draw, TextCache& text, const CanvasView& view, const SimulatedDialog::Shown& shown);
  // Over a rectangle of the centred screens / of the window's canvas.
  bool Hover(const UiRect& r) const { return r.Contains(centredAt_.x, centredAt_.y); }
  bool HoverOnCanvas(const UiRect& r) const { return r.Contains(at_.x, at_.y); }

  SimulatedAds* ads_ = nullptr;
  SimulatedPlayGames* playGames_ = nullptr;
  SimulatedDialog* dialog_ = nullptr;
  PlayGamesCatalogue catalogue_;
  PersonActions* person_ = nullptr;
  int held_ = -1;  // the button pressed: 0 close, 1 yes, 2 no
  glm::vec2 at_{-1.0f}, centredAt_{-1.0f};
};

}  // namespace rl
