/*
 * Registers the label's fields for scene data; a font size below 1 is reported as a problem, not
 * corrected.
 */
#include "platform/ui/Text.h"

namespace rl {

void Text::Register(TypeRegistry& registry) {
  registry.Add<Text>("Text")
      .Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Validate([](const Text& t, std::vector<FieldProblem>& problems) {
        if (t.fontSize < 1) problems.push_back({"fontSize", "must be at least 1, is " + std::to_string(t.fontSize)});
      });
}

}  // namespace rl
