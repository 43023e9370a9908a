// Counted owning pointers.
//
// smart_ptr<T> shares one object among its copies through a plain (non-atomic)
// reference count kept in a small record beside the object; the last holder to
// let go deletes the object. There is no deep copy: every holder sees the same
// object. impl_ptr<T> is a smart_ptr<T> that creates its object with T's default
// constructor on first access instead of reporting an empty pointer.
//
// Holders of one record must be copied, assigned and destroyed on one thread at
// a time.
#pragma once

#include <stdexcept>

namespace sdk {

template <class T>
class smart_ptr {
 protected:
  // The counted record; one per owned object, a separate heap block. Holders
  // see only this base, so copying, access and release never instantiate the
  // deleting data_t, which exists only where T is complete (make_record).
  struct reference_t {
    explicit reference_t(T* p) : object(p) {}
    int count = 1;  // number of smart_ptr objects pointing here; starts at 1
    T* object;  // never null
    virtual void Destroy() = 0;  // deletes the owned object, never the record
    virtual ~reference_t() = default;
  };
  struct data_t : reference_t {
    using reference_t::reference_t;
    void Destroy() override { delete this->object; }
  };

 public:
  // Empty pointer.
  smart_ptr() = default;

  // Takes ownership of p (made with new). A null p gives an empty pointer.
  explicit smart_ptr(T* p) : data_(make_record(p)) {}

  // Shares the other's object (an empty pointer copies as empty).
  smart_ptr(const smart_ptr& other) : data_(other.data_) {
    if (data_) ++data_->count;
  }

  smart_ptr& operator=(const smart_ptr& other) {
    if (data_ == other.data_) return *this;
    if (other.data_) ++other.data_->count;
    release();
    data_ = other.data_;
    return *this;
  }

  virtual ~smart_ptr() { release(); }

  // Releases the current object, then takes ownership of p as the raw-pointer
  // constructor does. reset() or reset(nullptr) empties the pointer.
  void reset(T* p = nullptr) {
    release();
    data_ = make_record(p);
  }

  // The owned object; throws std::logic_error "smart_ptr<X>::access_:45" when empty.
  T& access_() const {
    if (!data_) throw std::logic_error("smart_ptr<X>::access_:45");
    return *data_->object;
  }
  T* operator->() const { return &access_(); }
  T& operator*() const { return access_(); }

  // True when the pointer holds an object. Never throws.
  bool valid() const noexcept { return data_ != nullptr; }

 protected:
  // A record for p, or null for a null p. When the record cannot be allocated,
  // p is deleted and the allocation failure propagates. T must be complete
  // here: taking ownership where it is not would delete without destroying.
  static reference_t* make_record(T* p) {
    static_assert(sizeof(T) > 0, "smart_ptr takes ownership only where T is complete");
    if (!p) return nullptr;
    try {
      return new data_t(p);
    } catch (...) {
      delete p;
      throw;
    }
  }

  // Goes through the abstract record, so that holders may be destroyed where T
  // is incomplete (a nested impl declared only in the header).
  void release() {
    if (!data_) return;
    reference_t* record = data_;
    data_ = nullptr;
    if (--record->count == 0) {
      record->Destroy();
      delete record;
    }
  }

  mutable reference_t* data_ = nullptr;  // null exactly when empty
};

template <class T>
class impl_ptr : public smart_ptr<T> {
 public:
  // Empty; nothing is created until the first access.
  impl_ptr() = default;
  impl_ptr(const impl_ptr&) = default;
  impl_ptr& operator=(const impl_ptr&) = default;
  virtual ~impl_ptr() = default;

  // The object, created with T() on the first access of an empty pointer.
  // Copies made while still empty do not share: each creates its own object.
  T& access_() const {
    if (!this->data_) this->data_ = smart_ptr<T>::make_record(new T());
    return *this->data_->object;
  }
  T* operator->() const { return &access_(); }
  T& operator*() const { return access_(); }
};

}  // namespace sdk
