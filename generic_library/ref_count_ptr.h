// ref_count_ptr: the shared-ownership pointer used throughout the player.
// A pointer made from a raw pointer owns the object alone and has no count; the first copy
// allocates a count of 2 shared by both (the source is updated), later copies increment it.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>

template <class T>
class ref_count_ptr {
public:
    using element_type = T;

    ref_count_ptr() noexcept = default;
    ref_count_ptr(std::nullptr_t) noexcept {}
    explicit ref_count_ptr(T* p) noexcept : ptr_(p) {}

    ref_count_ptr(const ref_count_ptr& other) noexcept { share_from(other); }

    template <class U>
    ref_count_ptr(const ref_count_ptr<U>& other) noexcept  // NOLINT: implicit upcast
    {
        share_from(other);
    }

    ref_count_ptr(ref_count_ptr&& other) noexcept
        : ptr_(std::exchange(other.ptr_, nullptr)), count_(std::exchange(other.count_, nullptr))
    {
    }

    ~ref_count_ptr() { release(); }

    ref_count_ptr& operator=(const ref_count_ptr& other) noexcept
    {
        if (this != &other) {
            ref_count_ptr tmp(other);
            swap(tmp);
        }
        return *this;
    }

    template <class U>
    ref_count_ptr& operator=(const ref_count_ptr<U>& other) noexcept
    {
        ref_count_ptr tmp(other);
        swap(tmp);
        return *this;
    }

    ref_count_ptr& operator=(ref_count_ptr&& other) noexcept
    {
        if (this != &other) {
            release();
            ptr_ = std::exchange(other.ptr_, nullptr);
            count_ = std::exchange(other.count_, nullptr);
        }
        return *this;
    }

    ref_count_ptr& operator=(std::nullptr_t) noexcept
    {
        release();
        return *this;
    }

    // Takes sole ownership of p (the previous object is released).
    void reset(T* p = nullptr) noexcept
    {
        release();
        ptr_ = p;
    }

    void swap(ref_count_ptr& other) noexcept
    {
        std::swap(ptr_, other.ptr_);
        std::swap(count_, other.count_);
    }

    T* get() const noexcept { return ptr_; }
    T& operator*() const noexcept { return *ptr_; }
    T* operator->() const noexcept { return ptr_; }
    explicit operator bool() const noexcept { return ptr_ != nullptr; }
    bool null() const noexcept { return ptr_ == nullptr; }

    // Number of owners: 0 when null, 1 without a count.
    long use_count() const noexcept { return ptr_ == nullptr ? 0 : (count_ == nullptr ? 1 : *count_); }

    template <class U>
    bool operator==(const ref_count_ptr<U>& o) const noexcept { return ptr_ == o.get(); }
    bool operator==(std::nullptr_t) const noexcept { return ptr_ == nullptr; }
    template <class U>
    bool operator<(const ref_count_ptr<U>& o) const noexcept { return std::less<const void*>()(ptr_, o.get()); }

private:
    template <class U>
    friend class ref_count_ptr;

    template <class U>
    void share_from(const ref_count_ptr<U>& other) noexcept
    {
        ptr_ = other.ptr_;
        if (ptr_ == nullptr) {
            return;
        }
        if (other.count_ == nullptr) {
            other.count_ = new long(1);
        }
        count_ = other.count_;
        ++*count_;
    }

    void release() noexcept
    {
        if (count_ == nullptr) {
            delete ptr_;
        } else if (--*count_ == 0) {
            delete ptr_;
            delete count_;
        }
        ptr_ = nullptr;
        count_ = nullptr;
    }

    T* ptr_ = nullptr;
    mutable long* count_ = nullptr;
};
