#pragma once
// Where this checkout's assets and test data are, known at run time instead of written into every
// test's compile line: a compile then reads the same wherever the checkout sits, so the compiler
// cache serves it from a clone at another path. RIDGELINE_TEST_FOLDER, set for each suite, is its
// folder relative to the checkout ("tests/data").

#include <string>

namespace rl::test {

// The checkout's root folder.
const std::string& SourceDir();
// Its assets folder.
const std::string& AssetsDir();

}  // namespace rl::test

// The shipped assets, and the folder of the suite being compiled (its fixtures live there).
#define RIDGELINE_ASSETS (::rl::test::AssetsDir())
#define RIDGELINE_TEST_DATA (::rl::test::SourceDir() + "/" RIDGELINE_TEST_FOLDER)
