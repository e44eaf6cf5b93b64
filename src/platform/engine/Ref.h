#pragma once
// Weak handles for every cross-object reference: a handle to a destroyed object or component
// reads as empty and never dangles.

#include <memory>
#include <type_traits>

namespace rl {

// Shared by an object and the handles to it; cleared when the object is really destroyed.
struct LifeToken {
  bool alive = true;
};

// Base of everything a Ref can point at (GameObject and Component).
// The token is made when the first handle (or timer) asks for it: most shots and sparks are never
// pointed at, and they are made and removed by the hundred. (The world runs on one thread.)
class Referable {
 public:
  Referable() = default;
  Referable(const Referable&) = delete;
  Referable& operator=(const Referable&) = delete;
  virtual ~Referable() {
    if (token_) token_->alive = false;
  }

  const std::shared_ptr<LifeToken>& lifeToken() const {
    if (!token_) token_ = std::make_shared<LifeToken>();
    return token_;
  }
  // Whether a handle or a timer was ever given the token.
  bool hasLifeToken() const { return token_ != nullptr; }

 private:
  mutable std::shared_ptr<LifeToken> token_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) {  // NOLINT: implicit from a live pointer, as handles are made everywhere
    if (p) {
      ptr_ = p;
      token_ = static_cast<const Referable*>(p)->lifeToken();
    }
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { *this = Ref(); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};

}  // namespace rl
