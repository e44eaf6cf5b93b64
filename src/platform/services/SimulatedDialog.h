#pragma once
// The native yes/no dialog of a simulated device. A shown dialog waits for its answer: from the
// profile's "dialog" section after its latency, from a scenario's `dialog` line, or from the
// desktop's buttons (Answer). Yes opens the dialog's link through the link opener. Every call and
// answer is a record of the service "dialog".

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/LinkOpener.h"
#include "platform/services/NativeDialog.h"
#include "platform/services/ServiceContext.h"

namespace rl {

// "dialog": { "answer": "wait", "latency": 0.5 }
struct DialogSection {
  static constexpr std::string_view kName = "dialog";
  std::string answer = "wait";  // "yes", "no", "cancel", or "wait" for a person or a script to answer
  double latency = 0.5;         // seconds (unscaled) before the profile's answer

  void Read(const ProfileNode& node) {
    if (!node.Object({"answer", "latency"})) return;
    node.ReadChoice("answer", answer, {"yes", "no", "cancel", "wait"});
    node.ReadSeconds("latency", latency);
  }
};

class SimulatedDialog final : public NativeDialog {
 public:
  SimulatedDialog(ServiceContext& context, LinkOpener& links);
  ~SimulatedDialog() override;

  void ShowDialog(const std::string& title, const std::string& message, const std::string& yesText,
                  const std::string& noText, const std::string& link) override;
  ListenerId AddListener(std::function<void(DialogResult)> listener) override;
  void RemoveListener(ListenerId id) override;

  // --- For the frontend and scenario scripts ----------------------------------------------------
  struct Shown {
    uint64_t id = 0;
    std::string title, message, yesText, noText, link;
  };
  // Dialogs on screen, oldest first.
  const std::vector<Shown>& shown() const { return shown_; }
  // Answers the oldest dialog on screen, as its user would; false when none is.
  bool Answer(DialogResult result);

 private:
  void Answer(uint64_t id, DialogResult result);

  ServiceContext& context_;
  LinkOpener& links_;
  std::vector<Shown> shown_;
  std::vector<std::pair<ListenerId, std::function<void(DialogResult)>>> listeners_;
  uint64_t nextDialog_ = 1;
  ListenerId nextListener_ = 1;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // for answers still queued when it dies
};

}  // namespace rl
