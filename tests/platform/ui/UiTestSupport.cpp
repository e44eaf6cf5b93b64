/*
 * Reaches a component's fields and validator through its registered type. An unregistered type
 * makes SetField return a refusal, while Problems returns an empty string, the same as for a valid
 * component.
 */
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include "platform/ui/UiTypes.h"

namespace rl::test {

std::string SetField(Component& component, std::string_view field, const Value& value, const RefContext& ctx) {
  const TypeInfo* type = UiTestTypes().Of(component);
  if (!type) return "type not registered";
  const FieldInfo* info = type->Field(field);
  if (!info) return "no such field";
  std::string error;
  return info->set(component, value, ctx, error) ? std::string() : error;
}

std::string Problems(const Component& component) {
  const TypeInfo* type = UiTestTypes().Of(component);
  std::vector<FieldProblem> problems;
  if (type && type->validate) type->validate(component, problems);
  std::string out;
  for (const FieldProblem& p : problems) out += (out.empty() ? "" : "; ") + p.field + ": " + p.message;
  return out;
}

TypeRegistry& UiTestTypes() {
  // Built once, on the first call; types a test adds stay for later tests in the process.
  static TypeRegistry registry = [] {
    TypeRegistry r;
    RegisterUiTypes(r);
    return r;
  }();
  return registry;
}

}  // namespace rl::test
