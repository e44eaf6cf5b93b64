#pragma once
// The record the stand-ins write for every call made into them, for what they deliver back and
// for what the simulated service does on its own. Headless runs write each as a trace record
// "SVC <frame> <service> <name> <arguments>" (docs/scenario-format.md):
//
//   SVC 3 playgames Authenticate                  a call into a stand-in: the operation's name
//   SVC 3 playgames IsAuthenticated = false       a call that answers at once: " = <answer>"
//   SVC 9 playgames ->Authenticate true           a callback the stand-in delivers: "->" + its name
//   SVC 12 playgames sent ReportScore "lb" 37     the service acting by itself: a lower-case word
//
// Arguments are compact JSON values separated by spaces: strings quoted, numbers as numbers.

#include <string>
#include <string_view>
#include <vector>

#include "platform/data/Value.h"

namespace rl {

class ServiceTrace {
 public:
  virtual ~ServiceTrace() = default;
  // `answer` is given for a call that answers at once.
  void Record(std::string_view service, std::string_view name, const std::vector<Value>& arguments = {},
              const Value* answer = nullptr) {
    Write(service, name, arguments, answer);
  }

 protected:
  virtual void Write(std::string_view service, std::string_view name, const std::vector<Value>& arguments,
                     const Value* answer) = 0;
};

// "<service> <name> <arguments>[ = <answer>]", the record without its frame.
std::string ServiceRecordText(std::string_view service, std::string_view name, const std::vector<Value>& arguments,
                              const Value* answer = nullptr);

// Records nothing (unit tests that do not look, tools).
class NullServiceTrace final : public ServiceTrace {
 protected:
  void Write(std::string_view, std::string_view, const std::vector<Value>&, const Value*) override {}
};

// Keeps every record's text; for tests.
class CaptureServiceTrace final : public ServiceTrace {
 public:
  std::vector<std::string> records;

 protected:
  void Write(std::string_view service, std::string_view name, const std::vector<Value>& arguments,
             const Value* answer) override {
    records.push_back(ServiceRecordText(service, name, arguments, answer));
  }
};

}  // namespace rl
