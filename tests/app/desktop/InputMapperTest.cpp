// The mapper's part in controls: the player's keys reach the game as the keys it reads, W A S D R
// P only through them, and mouse motion turns the player's degrees a pixel whatever the look
// control's own units are.
#include "app/desktop/InputMapper.h"

#include <gtest/gtest.h>

namespace rl {
namespace {

SDL_Event KeyEvent(SDL_Keycode key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = key;
  return e;
}

SDL_Event Motion(int dx, int dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  return e;
}

SDL_Event Button(uint8_t button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  return e;
}

class Mapper : public ::testing::Test {
 protected:
  void Send(const SDL_Event& e) { mapper.Handle(e, input, view, 1280, 720, 1280, 720); }
  InputMapper mapper;
  Input input;
  CanvasView view = CanvasView::For(1280, 720);
};

TEST_F(Mapper, ThePlayersKeysReachTheGameAsTheKeysItReads) {
  KeyBindings keys;
  std::string why;
  ASSERT_TRUE(keys.Bind(Action::Reload, SDLK_f, why));
  ASSERT_TRUE(keys.Bind(Action::Forward, SDLK_i, why));
  ASSERT_TRUE(keys.Bind(Action::Fire, kRightMouse, why));
  mapper.SetBindings(keys, input);
  mapper.SetCaptured(true);
  struct Case {
    BoundKey pressed;
    std::optional<KeyCode> game;
  };
  const Case cases[] = {
      {SDLK_f, KeyCode::R},         {SDLK_r, std::nullopt},  // R reloads no more
      {SDLK_i, KeyCode::W},         {SDLK_w, std::nullopt},         {SDLK_s, KeyCode::S},
      {SDLK_p, KeyCode::P},         {SDLK_UP, KeyCode::UpArrow},  // the arrows always move
      {SDLK_SPACE, KeyCode::Space}, {SDLK_ESCAPE, KeyCode::Escape}, {kRightMouse, KeyCode::Mouse0},
      {kLeftMouse, std::nullopt},  // fire moved to the right button
  };
  for (const Case& c : cases) EXPECT_EQ(mapper.GameKeyFor(c.pressed), c.game) << KeyLabel(c.pressed);

  Send(KeyEvent(SDLK_i, true));
  input.BeginFrame();  // the press is held into the next frame
  EXPECT_TRUE(input.GetKey(KeyCode::W));
  EXPECT_FLOAT_EQ(input.GetAxis("Vertical"), 1.0f);
  Send(KeyEvent(SDLK_w, true));
  Send(Button(SDL_BUTTON_RIGHT, true));
  EXPECT_TRUE(input.GetKeyDown(KeyCode::Mouse0)) << "the right button fires";
  // New keys let go of what the old ones held: no key is left down.
  mapper.SetBindings(KeyBindings::Defaults(), input);
  EXPECT_FALSE(input.GetKey(KeyCode::W));
  EXPECT_FALSE(input.GetKey(KeyCode::Mouse0));
  // On screens with buttons the left button is the pointer's, whatever fires in play.
  mapper.SetBindings(keys, input);
  mapper.SetCaptured(false);
  Send(Button(SDL_BUTTON_LEFT, true));
  EXPECT_TRUE(input.GetKeyDown(KeyCode::Mouse0));
}

TEST_F(Mapper, MouseMotionTurnsThePlayersDegreesAPixel) {
  mapper.SetCaptured(true);
  struct Case {
    float degreesPerPixel, unitsX, unitsY;  // the look control's degrees a unit
    bool invert;
    int dx, dy;
  };
  const Case cases[] = {
      {0.08f, 15.0f, 15.0f, false, 100, 0},
      {0.08f, 15.0f, 15.0f, false, 0, -50},
      {0.25f, 10.0f, 20.0f, false, -40, 30},
      {0.01f, 15.0f, 15.0f, true, 7, 9},
  };
  for (const Case& c : cases) {
    mapper.SetLook({c.degreesPerPixel, c.invert});
    mapper.SetLookScale(c.unitsX, c.unitsY);
    Send(Motion(c.dx, c.dy));
    mapper.Feed(input, 0.02f);
    // What the look control turns: units × its degrees a unit.
    EXPECT_NEAR(input.GetAxis("Mouse X") * c.unitsX, static_cast<float>(c.dx) * c.degreesPerPixel, 1e-4f);
    EXPECT_NEAR(input.GetAxis("Mouse Y") * c.unitsY,
                -static_cast<float>(c.dy) * c.degreesPerPixel * (c.invert ? -1.0f : 1.0f), 1e-4f)
        << "pointer up looks up unless inverted";
    input.BeginFrame();
  }
  // The pointer free (a screen with buttons, Alt held in play): motion turns nothing.
  mapper.SetCaptured(false);
  Send(Motion(300, 300));
  mapper.Feed(input, 0.02f);
  EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
  EXPECT_EQ(input.GetAxis("Mouse Y"), 0.0f);
}

}  // namespace
}  // namespace rl
