#pragma once
// Intrusively counted objects and the pointers that hold them.
#include "ulvo_guarded.h"
#include "ulvo_lock.h"

#include <cstddef>
#include <type_traits>
#include <utility>

namespace ulvo
{

template<class Counter>
class RCObjectBase
{
public:
    virtual ~RCObjectBase() = 0;
    // Runs once, when the last reference goes and before the destructor.
    virtual void onFinalRelease() {}

    void addRef() const noexcept { refs_.increment(); }
    // A hook or destructor that throws here ends the process: releases happen in destructors.
    void releaseRef() const noexcept
    {
        if (refs_.decrement() == 1)
        {
            auto* self = const_cast<RCObjectBase*>(this);
            self->onFinalRelease();
            delete self;
        }
    }
    int refCount() const noexcept { return refs_.read(); }
    // A new reference unless the last one is already gone (the object is being destroyed); only
    // safe while something keeps the memory itself alive, such as a weak link's own lock.
    bool addRefIfAlive() const noexcept { return refs_.incrementIfNotZero(); }

protected:
    RCObjectBase() noexcept = default;
    // A copy is a new object with no references yet.
    RCObjectBase(const RCObjectBase&) noexcept {}
    RCObjectBase& operator=(const RCObjectBase&) noexcept { return *this; }

private:
    mutable Counter refs_{0};
};

template<class Counter>
inline RCObjectBase<Counter>::~RCObjectBase() = default;

class RCObject : public RCObjectBase<thread::Atomic<int>>
{
public:
    ~RCObject() override = 0;
};

// How RCPtr counts: the intrusive count, or the strong count of a guarded object.
template<class Counter>
void intrusiveAddRef(const RCObjectBase<Counter>* object) noexcept
{
    object->addRef();
}

template<class Counter>
void intrusiveRelease(const RCObjectBase<Counter>* object) noexcept
{
    object->releaseRef();
}

inline void intrusiveAddRef(const RefCountedGuardedObject* object) noexcept
{
    object->addStrong();
}

inline void intrusiveRelease(const RefCountedGuardedObject* object) noexcept
{
    object->releaseStrong();
}

template<class T>
class RCPtr
{
public:
    RCPtr() noexcept = default;
    RCPtr(std::nullptr_t) noexcept {}
    RCPtr(T* object) noexcept : object_(object) { addRef(); }
    RCPtr(const RCPtr& other) noexcept : RCPtr(other.object_) {}
    template<class U>
    requires std::is_convertible_v<U*, T*> RCPtr(const RCPtr<U>& other)
    noexcept : RCPtr(other.get()) {}
    RCPtr(RCPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ~RCPtr() { release(); }
    // Holds a reference the caller has already taken, without taking another.
    static RCPtr adopt(T* object) noexcept
    {
        RCPtr held;
        held.object_ = object;
        return held;
    }

    // The new reference is taken before the old one goes, so assigning the held object is safe.
    RCPtr& operator=(T* object) noexcept
    {
        RCPtr(object).swap(*this);
        return *this;
    }
    RCPtr& operator=(const RCPtr& other) noexcept
    {
        RCPtr(other).swap(*this);
        return *this;
    }
    RCPtr& operator=(RCPtr&& other) noexcept
    {
        RCPtr(std::move(other)).swap(*this);
        return *this;
    }

    T* get() const noexcept { return object_; }
    T* operator->() const noexcept { return object_; }
    T& operator*() const noexcept { return *object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }

    void reset() noexcept { RCPtr().swap(*this); }
    void swap(RCPtr& other) noexcept { std::swap(object_, other.object_); }

    friend bool operator==(const RCPtr& a, const RCPtr& b) noexcept { return a.object_ == b.object_; }

private:
    void addRef() const noexcept
    {
        if (object_)
            intrusiveAddRef(object_);
    }
    void release() noexcept
    {
        if (object_)
            intrusiveRelease(object_);
    }

    T* object_ = nullptr;
};

template<class T>
using RCPtrConst = RCPtr<const T>;

} // namespace ulvo
