/*
 * Holds shown dialogs in a queue and gives each one a single result, whether that comes from the
 * posted profile answer or from an outside call to Answer. Both ways end in the private Answer,
 * which takes the dialog off the queue, opens the link on yes, and then calls the listeners. A
 * dialog's id ties a posted answer to it, so whichever answer comes second finds nothing and does
 * nothing.
 */
#include "platform/services/SimulatedDialog.h"

#include <algorithm>

namespace rl {

std::string_view DialogResultName(DialogResult result) {
  switch (result) {
    case DialogResult::Yes: return "yes";
    case DialogResult::No: return "no";
    case DialogResult::Cancel: break;
  }
  return "cancel";
}

SimulatedDialog::SimulatedDialog(ServiceContext& context, LinkOpener& links) : context_(context), links_(links) {}

// Queued answers share this flag and test it before they touch the object.
SimulatedDialog::~SimulatedDialog() { *alive_ = false; }

void SimulatedDialog::ShowDialog(const std::string& title, const std::string& message, const std::string& yesText,
                                 const std::string& noText, const std::string& link) {
  context_.trace.Record("dialog", "ShowDialog",
                        {Value(title), Value(message), Value(yesText), Value(noText), Value(link)});
  const uint64_t id = nextDialog_++;
  shown_.push_back({id, title, message, yesText, noText, link});
  const DialogSection& s = context_.profile.Get<DialogSection>();
  if (s.answer == "wait") return;
  // Read now, so a profile change during the latency does not alter this dialog's answer.
  const DialogResult result = s.answer == "yes"  ? DialogResult::Yes
                              : s.answer == "no" ? DialogResult::No
                                                 : DialogResult::Cancel;
  context_.loop.Post(s.latency, [this, alive = alive_, id, result] {
    if (*alive) Answer(id, result);
  });
}

NativeDialog::ListenerId SimulatedDialog::AddListener(std::function<void(DialogResult)> listener) {
  context_.trace.Record("dialog", "AddListener");
  listeners_.emplace_back(nextListener_, std::move(listener));
  return nextListener_++;
}

void SimulatedDialog::RemoveListener(ListenerId id) {
  context_.trace.Record("dialog", "RemoveListener");
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

bool SimulatedDialog::Answer(DialogResult result) {
  if (shown_.empty()) return false;
  Answer(shown_.front().id, result);
  return true;
}

void SimulatedDialog::Answer(uint64_t id, DialogResult result) {
  auto it = std::find_if(shown_.begin(), shown_.end(), [id](const Shown& s) { return s.id == id; });
  if (it == shown_.end()) return;  // answered already (by a script or the desktop)
  // Taken out before the link and listeners run, so a listener that shows or answers another
  // dialog finds this one gone.
  const Shown dialog = std::move(*it);
  shown_.erase(it);
  context_.trace.Record("dialog", "answered", {Value(std::string(DialogResultName(result)))});
  if (result == DialogResult::Yes) links_.OpenURL(dialog.link);
  context_.trace.Record("dialog", "->Result", {Value(std::string(DialogResultName(result)))});
  // Copied: a listener may add or remove listeners while it hears the result.
  auto listeners = listeners_;
  for (const auto& [listenerId, fn] : listeners) {
    const auto id = listenerId;  // clang 14 cannot capture a structured binding
    // If listener 1 removes listener 2, the copy still holds 2 but this check skips it; one added
    // meanwhile waits for the next result.
    bool stillThere = std::any_of(listeners_.begin(), listeners_.end(), [&](const auto& l) { return l.first == id; });
    if (stillThere) fn(result);
  }
}

}  // namespace rl
