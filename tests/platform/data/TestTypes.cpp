/*
 * Builds the one registry the data tests share: a fill function gives each type and field the name
 * that data files use, and a function-local static runs it on the first call, so later calls get
 * the same finished object.
 */
#include "TestTypes.h"

namespace rl::test {

namespace {
void Register(TypeRegistry& r) {
  r.Add<Probe>("Probe")
      .Field("count", &Probe::count)
      .Field("speed", &Probe::speed)
      .Field("flag", &Probe::flag)
      .Field("label", &Probe::label)
      .Field("offset", &Probe::offset)
      .Field("turn", &Probe::turn)
      .EnumField("mode", &Probe::mode, {"Slow", "Fast"})
      .Field("target", &Probe::target)
      .Field("partner", &Probe::partner)
      .Field("numbers", &Probe::numbers)
      .Field("names", &Probe::names)
      .Field("targets", &Probe::targets);
  r.Add<Marker>("Marker");
  r.Add<Needy>("Needy")
      .Field("points", &Needy::points)
      .MinEntries(1)
      .Field("limit", &Needy::limit)
      .Validate([](const Needy& n, std::vector<FieldProblem>& out) {
        // A limit of 0, the default, passes; an empty points list is caught by MinEntries, not
        // here.
        if (n.limit < 0) out.push_back({"limit", "must not be negative"});
      });
  r.Add<Waker>("Waker");
}
}  // namespace

const TypeRegistry& DataTestTypes() {
  static const TypeRegistry registry = [] {
    TypeRegistry r;
    Register(r);
    return r;
  }();
  return registry;
}

}  // namespace rl::test
