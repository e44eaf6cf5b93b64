#pragma once
// An event of a service object: handlers are attached in order and all run, in that order, when
// the service raises it. A handler may destroy the object or attach more handlers while it runs:
// the raise goes through the handlers attached when it began.

#include <functional>
#include <utility>
#include <vector>

namespace rl {

// Who raised an event: the service object, by address (handlers that do not care ignore it).
using EventSender = const void*;

template <class Args>
class Event {
 public:
  using Handler = std::function<void(EventSender sender, const Args& args)>;

  void operator+=(Handler handler) { handlers_.push_back(std::move(handler)); }
  void Raise(EventSender sender, const Args& args) const {
    const std::vector<Handler> handlers = handlers_;
    for (const Handler& h : handlers) h(sender, args);
  }
  void Clear() { handlers_.clear(); }
  size_t handlerCount() const { return handlers_.size(); }

 private:
  std::vector<Handler> handlers_;
};

// The plain argument of events that carry nothing.
struct EventArgs {};

}  // namespace rl
