#pragma once
// What `ridgeline` does without a subcommand until the desktop frontend exists: the "Demo" level
// played headless by a short built-in script, its trace on standard output.

#include "app/headless/HeadlessRunner.h"

namespace rl {

RunOptions DemoRunOptions();

}  // namespace rl
