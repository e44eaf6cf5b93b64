/*
 * Limits the fill amount for drawing and reports out-of-range values in data, leaving the stored
 * field unchanged.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace rl {

// NaN is tested first because std::clamp would pass it through.
float Image::fill() const { return std::isnan(fillAmount) ? 0.0f : std::clamp(fillAmount, 0.0f, 1.0f); }

void Image::Register(TypeRegistry& registry) {
  registry.Add<Image>("Image")
      .Field("sprite", &Image::sprite)
      .Field("fillAmount", &Image::fillAmount)
      .Validate([](const Image& image, std::vector<FieldProblem>& problems) {
        // Negated so that NaN, which fails both comparisons, is reported too.
        if (!(image.fillAmount >= 0.0f && image.fillAmount <= 1.0f))
          problems.push_back({"fillAmount", fmt::format("must be from 0 to 1, is {}", image.fillAmount)});
      });
}

}  // namespace rl
