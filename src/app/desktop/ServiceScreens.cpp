/*
 * Lays out, draws and handles input for the simulated service screens: banners, a full-screen ad,
 * a yes/no dialog and the leaderboard or achievements view. Free functions compute rectangles,
 * names and rows from plain data, and the same rectangles serve both drawing and hit testing, so a
 * button is pressed where it is seen. top() decides which screen takes input; Pointer and Back act
 * on that one alone, while Draw paints from the bottom up so that the same screen ends up in
 * front. A click needs its press and release on the same button, remembered in held_ between
 * calls.
 */
#include "app/desktop/ServiceScreens.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "services/playgames/GPGManager.h"

namespace rl {

// Works in canvas units with y growing downwards. Both sides are capped at the canvas, so left,
// top and the centred offsets cannot go negative. A full-width banner ignores its own height and
// takes 50 dp. On a canvas 1280 wide, a banner 640 wide is centred at x 320.
UiRect BannerRect(const AdSize& size, AdPosition position, UiVector canvas) {
  const float w = size.fullWidth ? canvas.x : std::min(canvas.x, static_cast<float>(size.width) * kCanvasPixelsPerDp);
  const float h = std::min(canvas.y, static_cast<float>(size.fullWidth ? 50 : size.height) * kCanvasPixelsPerDp);
  const float left = 0.0f, centreX = (canvas.x - w) * 0.5f, right = canvas.x - w;
  const float top = 0.0f, middleY = (canvas.y - h) * 0.5f, bottom = canvas.y - h;
  switch (position) {
    case AdPosition::Top: return {centreX, top, w, h};
    case AdPosition::Bottom: return {centreX, bottom, w, h};
    case AdPosition::TopLeft: return {left, top, w, h};
    case AdPosition::TopRight: return {right, top, w, h};
    case AdPosition::BottomLeft: return {left, bottom, w, h};
    case AdPosition::BottomRight: return {right, bottom, w, h};
    case AdPosition::Center: return {centreX, middleY, w, h};
  }
  return {centreX, bottom, w, h};  // a number outside the list: where banners usually go
}

// A banner that is shown but not yet loaded gets no rectangle, so the result can be shorter than
// the input.
std::vector<UiRect> VisibleBannerRects(const std::vector<SimulatedAds::ShownBanner>& shown, UiVector canvas) {
  std::vector<UiRect> rects;
  for (const SimulatedAds::ShownBanner& b : shown)
    if (b.loaded) rects.push_back(BannerRect(b.size, b.position, canvas));
  return rects;
}

// Placed against the canvas at its current size, not the centred layout the other buttons use.
// Pointer and Draw must therefore pass the same canvas size, or the button would be drawn in one
// place and pressed in another.
UiRect FullScreenCloseRect(UiVector canvas) {
  return PlaceInParent({0, 0, canvas.x, canvas.y}, {kCanvasWidth, kCanvasHeight}, UiAnchor::TopRight, {150, 56},
                       {-64, 40});
}

// An unknown service gets a general phrase, so the ad's "... from ..." line still reads as a
// sentence.
const char* NetworkName(const std::string& service) {
  if (service == "mobileads") return "AdMob";
  if (service == "videoads") return "Video Ads";
  if (service == "audience") return "Audience Network";
  return "an ad network";
}

// The check for an empty id keeps an unset id from matching a catalogue whose own id is unset.
std::string LeaderboardName(const PlayGamesCatalogue& c, const std::string& id) {
  return !id.empty() && id == c.leaderboardId ? "Total Score" : "Leaderboard";
}

// The number comes from the place in the catalogue, so reordering the ids renames the
// achievements: index 2 asks for Ordinal(3). An id the catalogue lacks is shown as it is.
std::string AchievementName(const PlayGamesCatalogue& c, const std::string& id) {
  for (size_t i = 0; i < c.achievementIds.size(); ++i)
    if (c.achievementIds[i] == id) return Ordinal(static_cast<int>(i) + 1) + " achievement";
  return "Achievement " + id;
}

// Rows follow the catalogue's order, including entries with no stored progress, which read
// "Locked". Stored achievements that the catalogue lacks come after them.
std::vector<AchievementRow> AchievementRows(const PlayGamesCatalogue& c, const PlayGamesStore& store) {
  const auto held = store.Achievements();
  auto rowOf = [](std::string name, double progress) {
    AchievementRow r;
    r.name = std::move(name);
    // Progress is in percent: 45 gives a bar of 0.45 and "45%", 100 or more gives a full 1.0 and
    // "Unlocked", and zero or less gives 0 and "Locked".
    r.unlocked = progress >= 100.0;
    r.progress = static_cast<float>(std::clamp(progress, 0.0, 100.0) / 100.0);
    r.state = r.unlocked ? "Unlocked" : progress > 0.0 ? fmt::format("{:.0f}%", progress) : "Locked";
    return r;
  };
  std::vector<AchievementRow> rows;
  for (const std::string& id : c.achievementIds) {
    double progress = 0.0;
    // The loop does not stop at a match, so if an id were stored twice the later entry would
    // count.
    for (const auto& a : held)
      if (a.id == id) progress = a.progress;
    rows.push_back(rowOf(AchievementName(c, id), progress));
  }
  for (const auto& a : held)
    if (std::find(c.achievementIds.begin(), c.achievementIds.end(), a.id) == c.achievementIds.end())
      rows.push_back(rowOf(AchievementName(c, a.id), a.progress));
  return rows;
}

UiRect ViewPanelRect() { return {260, 90, 760, 540}; }
// Follows from the panel's numbers: x 940 and y 106 leave 16 units to the panel's right and top
// edges. Moving the panel means changing both functions.
UiRect ViewCloseRect() { return {260 + 760 - 64 - 16, 106, 64, 56}; }
// Built on the dialog panel in DrawDialog (320, 200, 640 by 320), whose numbers are repeated here.
// Yes spans x 360 to 620 and No 660 to 920, 40 units from the sides and from each other.
UiRect DialogYesRect() { return {320 + 40, 200 + 320 - 100, 260, 72}; }
UiRect DialogNoRect() { return {320 + 640 - 40 - 260, 200 + 320 - 100, 260, 72}; }

// The order here is the order of precedence and must stay the reverse of the painting order in
// Draw. Each service pointer may be null and then counts as showing nothing.
ServiceScreens::Top ServiceScreens::top() const {
  if (ads_ && ads_->fullScreenAd()) return Top::FullScreenAd;
  if (dialog_ && !dialog_->shown().empty()) return Top::Dialog;
  if (playGames_ && playGames_->view()) return Top::View;
  return Top::None;
}

// Uses ads_ unchecked, so call it only once top() has returned FullScreenAd. person_ is optional
// and is told before the ad closes.
void ServiceScreens::CloseAd() {
  if (person_) person_->Did("adclose");
  ads_->CloseFullScreenAd();
}

void ServiceScreens::CloseView() {
  if (person_) person_->Did("viewclose");
  playGames_->CloseView();
}

void ServiceScreens::AnswerDialog(DialogResult result) {
  if (person_) person_->Did(fmt::format("answer {}", DialogResultName(result)));
  dialog_->Answer(result);
}

// Closes one layer per call, so a dialog above a view needs two. A dialog gets Cancel, which is
// distinct from its No button.
void ServiceScreens::Back() {
  switch (top()) {
    case Top::FullScreenAd: CloseAd(); break;
    case Top::Dialog: AnswerDialog(DialogResult::Cancel); break;
    case Top::View: CloseView(); break;
    case Top::None: break;
  }
  // Forgets a press in progress, so that letting go afterwards cannot trigger a button on the
  // screen just uncovered.
  held_ = -1;
}

void ServiceScreens::Pointer(const CanvasView& view, glm::vec2 at, bool down, bool up) {
  at_ = at;
  // The ad's button lies on the whole canvas and the others in the centred layout, so the position
  // is kept in both forms.
  centredAt_ = view.ToCentred(at);
  const Top t = top();
  if (t == Top::None) {
    held_ = -1;
    return;
  }
  // The buttons of what is on top: 0 its close button, 1 yes, 2 no.
  int over = -1;
  if (t == Top::FullScreenAd && HoverOnCanvas(FullScreenCloseRect(view.size))) over = 0;
  if (t == Top::View && Hover(ViewCloseRect())) over = 0;
  if (t == Top::Dialog && Hover(DialogYesRect())) over = 1;
  if (t == Top::Dialog && Hover(DialogNoRect())) over = 2;
  // A press beside the buttons stores -1, so sliding onto a button before letting go does nothing.
  // Press and release in one call still make a click, because the press is handled first.
  if (down) held_ = over;
  if (!up) return;
  const int pressed = held_;
  held_ = -1;
  if (pressed < 0 || pressed != over) return;
  // t was read before anything closed, so one click cannot also close the screen that appears
  // underneath.
  if (t == Top::FullScreenAd) CloseAd();
  if (t == Top::View) CloseView();
  if (t == Top::Dialog) AnswerDialog(pressed == 1 ? DialogResult::Yes : DialogResult::No);
}

namespace {

void Dim(Draw2D& draw) {
  draw.Rect({0, 0, static_cast<float>(draw.width()), static_cast<float>(draw.height())}, {0.02f, 0.03f, 0.05f, 0.72f});
}

// Painted back to front: a shadow 8 units lower, the body, then a coloured strip along the top,
// inset 20 units at each side.
void Card(Draw2D& draw, const Box& b, float s) {
  draw.Rect({b.x, b.y + 8 * s, b.w, b.h}, {0, 0, 0, 0.45f}, {20 * s, 18 * s});
  draw.Rect(b, {0.09f, 0.12f, 0.16f, 0.98f}, {20 * s, 1.0f, 0.15f});
  draw.Rect({b.x + 20 * s, b.y, b.w - 40 * s, 5 * s}, {0.35f, 0.75f, 0.45f, 1.0f}, {2.5f * s});
}

void SmallButton(Draw2D& draw, TextCache& text, const Box& b, float s, const std::string& caption, Rgba fill,
                 bool hover) {
  // Moves each colour channel 16% of the way to white, so 0.5 becomes 0.58; alpha is left alone.
  if (hover)
    fill = Rgba(fill.r + (1 - fill.r) * 0.16f, fill.g + (1 - fill.g) * 0.16f, fill.b + (1 - fill.b) * 0.16f, fill.a);
  draw.Rect({b.x, b.y + 4 * s, b.w, b.h}, {0, 0, 0, 0.4f}, {12 * s, 7 * s});
  draw.Rect(b, fill, {12 * s, 1.0f, 0.3f});
  // The outline never gets thinner than 1.5 pixels: at scale 0.5 the scaled width would be 1.25.
  if (hover) draw.Rect(b, {1.0f, 0.86f, 0.55f, 1.0f}, {12 * s, 1.0f, 0.0f, std::max(1.5f, 2.5f * s)});
  DrawLabel(draw, text, caption, b, 28 * s, TextAlign::Centre, palette::kText, true);
}

}  // namespace

// Everything is placed in window pixels from the scaled panel, so each offset is multiplied by s.
// Hover must be asked with the unscaled rectangle, the one Pointer tests.
void ServiceScreens::DrawView(Draw2D& draw, TextCache& text, const CanvasView& window,
                              const SimulatedPlayGames::View& shown) {
  const CanvasView v = window.Centred();
  const float s = v.scale;
  Dim(draw);
  const Box panel = v.ToWindow(ViewPanelRect());
  Card(draw, panel, s);
  const bool board = shown.kind == SimulatedPlayGames::View::Kind::Leaderboard;
  DrawLabel(draw, text, board ? "Leaderboard" : "Achievements",
            {panel.x + 40 * s, panel.y + 24 * s, panel.w - 160 * s, 60 * s}, 40 * s, TextAlign::Left, palette::kText,
            true);
  const Box close = v.ToWindow(ViewCloseRect());
  draw.Rect(close, Hover(ViewCloseRect()) ? Rgba{1, 1, 1, 0.28f} : Rgba{1, 1, 1, 0.14f}, {12 * s});
  DrawLabel(draw, text, "\u2715", close, 30 * s, TextAlign::Centre, palette::kText, true);
  const PlayGamesStore& store = playGames_->store();
  const Rgba soft{0.72f, 0.76f, 0.82f, 1.0f};
  float y = panel.y + 110 * s;
  const float rowH = 52 * s, left = panel.x + 40 * s, width = panel.w - 80 * s;
  // Captures y by reference and moves it down one row per call, so the order of calls is the order
  // on screen.
  auto row = [&](const std::string& a, const std::string& b, bool lit, float fraction) {
    const Box r{left, y, width, rowH - 8 * s};
    draw.Rect(r, lit ? Rgba{0.35f, 0.75f, 0.45f, 0.22f} : Rgba{1, 1, 1, 0.06f}, {10 * s});
    if (fraction > 0.0f && fraction < 1.0f)
      draw.Rect({r.x, r.y + r.h - 4 * s, r.w * fraction, 4 * s}, {0.35f, 0.75f, 0.45f, 1.0f}, {2 * s});
    DrawLabel(draw, text, a, {r.x + 16 * s, r.y, r.w * 0.7f, r.h}, 24 * s, TextAlign::Left, palette::kText, false);
    DrawLabel(draw, text, b, {r.x + r.w * 0.6f, r.y, r.w * 0.4f - 16 * s, r.h}, 24 * s, TextAlign::Right,
              lit ? palette::kText : soft, true);
    y += rowH;
  };
  if (board) {
    // An optional, so a best score of 0 still gets its row and differs from no score at all.
    const std::optional<int64_t> best = store.BestScore(shown.leaderboardId);
    DrawLabel(draw, text, LeaderboardName(catalogue_, shown.leaderboardId), {left, panel.y + 70 * s, width, 30 * s},
              20 * s, TextAlign::Left, soft, false);
    if (best) row("1.  You", fmt::format("{}", *best), true, 0.0f);
    else
      DrawLabel(draw, text, "No score posted yet. Clear a level to post yours.", {left, y, width, 60 * s}, 24 * s,
                TextAlign::Left, soft, false);
  } else {
    const std::vector<AchievementRow> rows = AchievementRows(catalogue_, store);
    size_t unlocked = 0;
    for (const AchievementRow& r : rows) unlocked += r.unlocked ? 1 : 0;
    DrawLabel(draw, text, fmt::format("{} of {} unlocked", unlocked, rows.size()),
              {left, panel.y + 70 * s, width, 30 * s}, 20 * s, TextAlign::Left, soft, false);
    if (rows.empty())
      DrawLabel(draw, text, "No achievements yet.", {left, y, width, 60 * s}, 24 * s, TextAlign::Left, soft, false);
    // Two columns of small rows, so that all of them fit.
    const float smallH = 34 * s, colW = (width - 16 * s) / 2;
    // With the 540-unit panel, 414 units remain below the heading, which gives 12 rows per column.
    // The minimum of 1 also keeps the remainder below from dividing by zero.
    const size_t perColumn = static_cast<size_t>(std::max(1.0f, std::floor((panel.y + panel.h - 16 * s - y) / smallH)));
    // Fills the left column first, then the right: with 12 per column, row 15 lands fourth in the
    // right one. Rows beyond both columns are not drawn.
    for (size_t i = 0; i < rows.size() && i < perColumn * 2; ++i) {
      const AchievementRow& a = rows[i];
      const Box r{left + (i < perColumn ? 0.0f : colW + 16 * s), y + smallH * static_cast<float>(i % perColumn), colW,
                  smallH - 6 * s};
      draw.Rect(r, a.unlocked ? Rgba{0.35f, 0.75f, 0.45f, 0.22f} : Rgba{1, 1, 1, 0.06f}, {8 * s});
      // The bar is for partial progress; an unlocked row is marked by its fill instead.
      if (a.progress > 0.0f && !a.unlocked)
        draw.Rect({r.x, r.y + r.h - 3 * s, r.w * a.progress, 3 * s}, {0.35f, 0.75f, 0.45f, 1.0f}, {1.5f * s});
      DrawLabel(draw, text, a.name, {r.x + 12 * s, r.y, r.w * 0.62f, r.h}, 18 * s, TextAlign::Left, palette::kText,
                false);
      DrawLabel(draw, text, a.state, {r.x + r.w * 0.55f, r.y, r.w * 0.45f - 12 * s, r.h}, 18 * s, TextAlign::Right,
                a.unlocked ? palette::kText : soft, a.unlocked);
    }
  }
}

void ServiceScreens::DrawDialog(Draw2D& draw, TextCache& text, const CanvasView& window,
                                const SimulatedDialog::Shown& shown) {
  const CanvasView v = window.Centred();
  const float s = v.scale;
  Dim(draw);
  const Box panel = v.ToWindow({320, 200, 640, 320});
  Card(draw, panel, s);
  DrawLabel(draw, text, shown.title, {panel.x + 40 * s, panel.y + 28 * s, panel.w - 80 * s, 50 * s}, 34 * s,
            TextAlign::Centre, palette::kText, true);
  DrawLabel(draw, text, shown.message, {panel.x + 40 * s, panel.y + 90 * s, panel.w - 80 * s, 110 * s}, 24 * s,
            TextAlign::Centre, {0.8f, 0.84f, 0.9f, 1.0f}, false);
  // An empty caption falls back to "Yes", and likewise to "No" below.
  SmallButton(draw, text, v.ToWindow(DialogYesRect()), s, shown.yesText.empty() ? "Yes" : shown.yesText,
              {0.93f, 0.52f, 0.13f, 1.0f}, Hover(DialogYesRect()));
  SmallButton(draw, text, v.ToWindow(DialogNoRect()), s, shown.noText.empty() ? "No" : shown.noText, palette::kButton,
              Hover(DialogNoRect()));
}

// Draw does not call this, so banners need a call of their own. They take the full canvas, not the
// centred layout, so that they reach the window's edges.
void ServiceScreens::DrawBanners(Draw2D& draw, TextCache& text, const CanvasView& v) {
  if (!ads_) return;
  const float s = v.scale;
  for (const UiRect& rect : VisibleBannerRects(ads_->ShownBanners(), v.size)) {
    const Box box = v.ToWindow(rect);
    draw.Rect(box, {0.97f, 0.97f, 0.95f, 0.97f}, {4 * s, 1.0f, 0.08f});
    draw.Rect(box, {0.25f, 0.55f, 0.95f, 1.0f}, {4 * s, 1.0f, 0.0f, std::max(1.0f, 2.0f * s)});
    // Follows the banner's height up to a limit: at scale 1, a height of 50 gives a badge of 18,
    // and 100 stops at 22.
    const float badge = std::min(box.h * 0.36f, 22 * s);
    draw.Rect({box.x + 4 * s, box.y + 4 * s, badge * 1.5f, badge}, {0.95f, 0.72f, 0.15f, 1.0f}, {3 * s});
    DrawLabel(draw, text, "Ad", {box.x + 4 * s, box.y + 4 * s, badge * 1.5f, badge}, badge * 0.7f, TextAlign::Centre,
              {0.1f, 0.1f, 0.1f, 1.0f}, true);
    DrawLabel(draw, text, "Test ad", box, std::min(box.h * 0.42f, 40 * s), TextAlign::Centre,
              {0.12f, 0.14f, 0.2f, 1.0f}, true);
  }
}

void ServiceScreens::Draw(Draw2D& draw, TextCache& text, const CanvasView& v) {
  if (!ads_) return;
  const float s = v.scale;
  if (playGames_ && playGames_->view()) DrawView(draw, text, v, *playGames_->view());
  // Only the first waiting dialog is drawn; the others stay hidden until it has been answered.
  if (dialog_ && !dialog_->shown().empty()) DrawDialog(draw, text, v, dialog_->shown().front());
  const std::optional<SimulatedAds::FullScreenAd> ad = ads_->fullScreenAd();
  if (!ad) return;
  const Box screen{0, 0, static_cast<float>(draw.width()), static_cast<float>(draw.height())};
  // Covers the window almost opaquely, so that a view or dialog painted before it hardly shows
  // through.
  draw.Rect(screen, {0.05f, 0.06f, 0.1f, 0.97f}, {0, 1, 0.4f});
  const Box card = v.Centred().ToWindow({240, 150, 800, 420});
  draw.Rect({card.x, card.y + 8 * s, card.w, card.h}, {0, 0, 0, 0.4f}, {24 * s, 20 * s});
  draw.Rect(card, {0.96f, 0.97f, 0.99f, 1.0f}, {24 * s, 1.0f, 0.1f});
  draw.Rect({card.x, card.y, card.w, 10 * s}, {0.25f, 0.55f, 0.95f, 1.0f}, {5 * s});
  const Rgba ink{0.1f, 0.12f, 0.18f, 1.0f}, soft{0.35f, 0.38f, 0.45f, 1.0f};
  DrawLabel(draw, text, "Test ad", {card.x, card.y + 40 * s, card.w, 90 * s}, 72 * s, TextAlign::Centre, ink, true);
  std::string kind = ad->kind;
  // The check protects kind[0] on an empty string; the cast matters because toupper is undefined
  // for negative char values.
  if (!kind.empty()) kind[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(kind[0])));
  DrawLabel(draw, text, fmt::format("{} from {}", kind, NetworkName(ad->service)),
            {card.x, card.y + 150 * s, card.w, 50 * s}, 34 * s, TextAlign::Centre, soft, false);
  DrawLabel(draw, text, ad->id, {card.x + 40 * s, card.y + 220 * s, card.w - 80 * s, 40 * s}, 22 * s, TextAlign::Centre,
            soft, false);
  DrawLabel(draw, text, "This is where a real ad would play.", {card.x, card.y + 300 * s, card.w, 50 * s}, 26 * s,
            TextAlign::Centre, soft, false);
  // Taken from the full canvas while the card above is centred, so on a wide window the button
  // stays near the corner, away from the card.
  const UiRect closeRect = FullScreenCloseRect(v.size);
  const Box close = v.ToWindow(closeRect);
  draw.Rect(close, HoverOnCanvas(closeRect) ? Rgba{1, 1, 1, 0.28f} : Rgba{1, 1, 1, 0.16f}, {close.h * 0.5f});
  draw.Rect(close, {1, 1, 1, 0.6f}, {close.h * 0.5f, 1.0f, 0.0f, std::max(1.0f, 2.0f * s)});
  DrawLabel(draw, text, "\u2715  Close", close, 26 * s, TextAlign::Centre, palette::kText, true);
}

}  // namespace rl
