/*
 * Sets and validates component fields by name through the global type registry, and fills that
 * registry with the UI types before the first test, which both helpers rely on.
 */
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include "platform/ui/UiTypes.h"

namespace rl::test {

std::string SetField(Component& component, std::string_view field, const Value& value, const RefContext& ctx) {
  const TypeInfo* type = TypeRegistry::Global().Of(component);
  if (!type) return "type not registered";
  const FieldInfo* info = type->Field(field);
  if (!info) return "no such field";
  std::string error;
  return info->set(component, value, ctx, error) ? std::string() : error;
}

// A type that is unregistered or has no validation also gives "", just like one without problems.
std::string Problems(const Component& component) {
  const TypeInfo* type = TypeRegistry::Global().Of(component);
  std::vector<FieldProblem> problems;
  if (type && type->validate) type->validate(component, problems);
  std::string out;
  for (const FieldProblem& p : problems) out += (out.empty() ? "" : "; ") + p.field + ": " + p.message;
  return out;
}

namespace {
// The UI types are registered once for the whole program, as the game does at start-up.
class RegisterUi : public ::testing::Environment {
 public:
  void SetUp() override { RegisterUiTypes(TypeRegistry::Global()); }
};
// Runs during static initialisation, before the tests start. GoogleTest takes ownership of the
// environment, so nothing here deletes it.
const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new RegisterUi);
}  // namespace

}  // namespace rl::test
