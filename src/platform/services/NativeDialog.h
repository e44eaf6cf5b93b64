#pragma once
// The native yes/no dialog: a title, a message, two buttons and a link. The first button opens
// the link and reports Yes; the second reports No; a dialog dismissed otherwise reports Cancel.
// Every result goes to every registered listener, on the main thread.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace rl {

enum class DialogResult { Yes, No, Cancel };

// "yes", "no", "cancel".
std::string_view DialogResultName(DialogResult result);

class NativeDialog {
 public:
  using ListenerId = uint64_t;

  virtual ~NativeDialog() = default;
  virtual void ShowDialog(const std::string& title, const std::string& message, const std::string& yesText,
                          const std::string& noText, const std::string& link) = 0;
  virtual ListenerId AddListener(std::function<void(DialogResult)> listener) = 0;
  virtual void RemoveListener(ListenerId id) = 0;
};

}  // namespace rl
