#pragma once
// The play-games services of a device that has none: no sign-in ever answers, nobody is signed
// in, there is no Android host and no native dialog. The platform set falls back to these when
// its frontend provides no such services, so that the game never needs to test for one.

#include "platform/services/Android.h"
#include "platform/services/NativeDialog.h"
#include "platform/services/PlayGames.h"

namespace rl {

PlayGames& NoPlayGames();
AndroidBridge& NoAndroidBridge();
NativeDialog& NoNativeDialog();

}  // namespace rl
