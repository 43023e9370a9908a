// Owner of one reference of a reference-counted platform object.
#pragma once

#include "device/ComBase.h"

namespace sdk {

// How a com_ptr<T> gives its reference back. The default calls T::Release();
// specialise it for objects released by a free function, e.g.
//   template <> struct com_release<GstElement> {
//     static void Release(GstElement* p) { gst_object_unref(p); }
//   };
template <class T>
struct com_release {
  static void Release(T* object) { object->Release(); }
};

// Holds the one reference that the call which filled it returned. Never
// copied and never adds a reference.
template <class T>
class com_ptr : public device::ComBase {
 public:
  com_ptr() = default;
  // Takes over the reference of object (may be null).
  explicit com_ptr(T* object) : object_(object) {}
  virtual ~com_ptr() { Reset(); }
  com_ptr(const com_ptr&) = delete;
  com_ptr& operator=(const com_ptr&) = delete;

  // Empties the pointer first, then gives the old reference back, so that the
  // pointer already reads empty while the object is released.
  void Reset() {
    if (T* old = object_) {
      object_ = nullptr;
      com_release<T>::Release(old);
    }
  }

  // Reset(), then the address of the (now null) field for a creating call.
  T** Receive() {
    Reset();
    return &object_;
  }

  // The object, null when empty.
  T* Get() const { return object_; }

 private:
  T* object_ = nullptr;
};

}  // namespace sdk
