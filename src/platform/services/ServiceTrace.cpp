/*
 * Builds a trace line by joining service, name and JSON arguments with single spaces, then appends
 * the answer only when its pointer is not null.
 */
#include "platform/services/ServiceTrace.h"

#include "platform/data/Json.h"

namespace rl {

std::string ServiceRecordText(std::string_view service, std::string_view name, const std::vector<Value>& arguments,
                              const Value* answer) {
  std::string out(service);
  out += ' ';
  out += name;
  for (const Value& a : arguments) {
    out += ' ';
    out += ToJson(a);
  }
  if (answer) {
    out += " = ";
    out += ToJson(*answer);
  }
  return out;
}

}  // namespace rl
