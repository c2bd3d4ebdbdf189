#pragma once
// Guarded (weak) pointers that read as empty once their target is destroyed, and the strong
// count that keeps a guarded object alive.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>

namespace ulvo
{

// Thrown when a guard word already counts the most pointers it can hold.
class EBadGuardedPtr : public std::exception
{
public:
    const char* what() const noexcept override;
};

// Bit 31 is set while the object lives; bits 0-30 count the guarded pointers sharing the word.
using GuardWord = std::atomic<std::uint32_t>;

namespace guard
{
inline constexpr std::uint32_t aliveBit = 0x80000000u;
inline constexpr std::uint32_t countMask = 0x7FFFFFFFu;

// The marker of a pointer that needs no guard: always valid, counts nothing. Inline, as every
// use of a guarded pointer asks.
inline GuardWord* unguarded() noexcept
{
    return reinterpret_cast<GuardWord*>(~std::uintptr_t{0});
}
inline bool isAlive(const GuardWord* word) noexcept
{
    if (word == unguarded())
        return true;
    return word && (word->load(std::memory_order_acquire) & aliveBit) != 0;
}
// Counts one more pointer on the word; throws EBadGuardedPtr when the count is full.
// Null and the unguarded marker count nothing.
void acquire(GuardWord* word);
// Counts one pointer less and frees the word when it was the last user of a dead object.
void release(GuardWord* word) noexcept;
} // namespace guard

class GuardedObject
{
public:
    virtual ~GuardedObject() = 0;

    // The object's guard word, made on first use.
    GuardWord* guardWord() const;

protected:
    GuardedObject() noexcept = default;
    // A copy is a new object: it gets its own guard when first pointed to.
    GuardedObject(const GuardedObject&) noexcept {}
    GuardedObject& operator=(const GuardedObject&) noexcept { return *this; }

private:
    mutable std::atomic<GuardWord*> guard_{nullptr};
};

template<class T>
class GuardedPtr
{
public:
    GuardedPtr() noexcept = default;
    GuardedPtr(std::nullptr_t) noexcept {}
    GuardedPtr(T* target) : target_(target)
    {
        if (target)
        {
            GuardWord* word = static_cast<const GuardedObject*>(target)->guardWord();
            guard::acquire(word);
            guard_ = word;
        }
    }
    GuardedPtr(const GuardedPtr& other) : GuardedPtr(other.guard_, other.target_) {}
    template<class U>
    requires std::is_convertible_v<U*, T*> GuardedPtr(const GuardedPtr<U>& other)
        : GuardedPtr(other.guard_, other.target_)
    {
    }
    GuardedPtr(GuardedPtr&& other) noexcept
        : guard_(std::exchange(other.guard_, nullptr)), target_(std::exchange(other.target_, nullptr))
    {
    }
    ~GuardedPtr() { guard::release(guard_); }

    GuardedPtr& operator=(T* target)
    {
        if (target != target_ || !guard::isAlive(guard_))
            GuardedPtr(target).swap(*this);
        return *this;
    }
    GuardedPtr& operator=(const GuardedPtr& other)
    {
        GuardedPtr(other).swap(*this);
        return *this;
    }
    GuardedPtr& operator=(GuardedPtr&& other) noexcept
    {
        GuardedPtr(std::move(other)).swap(*this);
        return *this;
    }

    // A pointer that is always valid and never counted, for targets without a guard.
    static GuardedPtr unguarded(T* target = nullptr) noexcept
    {
        return GuardedPtr(guard::unguarded(), target);
    }

    bool valid() const noexcept { return guard::isAlive(guard_); }
    T* get() const noexcept { return valid() ? target_ : nullptr; }
    T* operator->() const noexcept { return get(); }
    T& operator*() const noexcept { return *get(); }
    explicit operator bool() const noexcept { return get() != nullptr; }
    GuardWord* guard() const noexcept { return guard_; }

    void reset() noexcept { GuardedPtr().swap(*this); }
    void swap(GuardedPtr& other) noexcept
    {
        std::swap(guard_, other.guard_);
        std::swap(target_, other.target_);
    }

private:
    template<class U>
    friend class GuardedPtr;

    GuardedPtr(GuardWord* word, T* target) : target_(target)
    {
        guard::acquire(word);
        guard_ = word;
    }

    GuardWord* guard_ = nullptr;
    T* target_ = nullptr;
};

// A guarded object that is destroyed when its strong count falls to 0.
class RefCountedGuardedObject : public GuardedObject
{
public:
    ~RefCountedGuardedObject() override = 0;

    void addStrong() const noexcept;
    // Drops one strong reference; the last one destroys the object.
    void releaseStrong() const noexcept;
    std::int32_t strongCount() const noexcept { return strong_.load(std::memory_order_acquire); }

protected:
    RefCountedGuardedObject() noexcept = default;
    RefCountedGuardedObject(const RefCountedGuardedObject& other) noexcept : GuardedObject(other) {}
    RefCountedGuardedObject& operator=(const RefCountedGuardedObject&) noexcept { return *this; }

private:
    mutable std::atomic<std::int32_t> strong_{0};
};

// A guarded pointer that also holds one strong reference while its target lives.
template<class T>
class RefCountedGuardedPtr
{
public:
    RefCountedGuardedPtr() noexcept = default;
    RefCountedGuardedPtr(std::nullptr_t) noexcept {}
    RefCountedGuardedPtr(T* target) : ptr_(target) { addStrong(); }
    RefCountedGuardedPtr(const RefCountedGuardedPtr& other) : ptr_(other.ptr_) { addStrong(); }
    template<class U>
    requires std::is_convertible_v<U*, T*> RefCountedGuardedPtr(const RefCountedGuardedPtr<U>& other)
        : ptr_(other.ptr_)
    {
        addStrong();
    }
    RefCountedGuardedPtr(RefCountedGuardedPtr&& other) noexcept : ptr_(std::move(other.ptr_)) {}
    ~RefCountedGuardedPtr() { releaseStrong(); }

    RefCountedGuardedPtr& operator=(T* target)
    {
        if (target != get() || !valid())
            RefCountedGuardedPtr(target).swap(*this);
        return *this;
    }
    RefCountedGuardedPtr& operator=(const RefCountedGuardedPtr& other)
    {
        RefCountedGuardedPtr(other).swap(*this);
        return *this;
    }
    RefCountedGuardedPtr& operator=(RefCountedGuardedPtr&& other) noexcept
    {
        RefCountedGuardedPtr(std::move(other)).swap(*this);
        return *this;
    }

    bool valid() const noexcept { return ptr_.valid(); }
    T* get() const noexcept { return ptr_.get(); }
    T* operator->() const noexcept { return get(); }
    T& operator*() const noexcept { return *get(); }
    explicit operator bool() const noexcept { return get() != nullptr; }
    GuardWord* guard() const noexcept { return ptr_.guard(); }

    void reset() noexcept { RefCountedGuardedPtr().swap(*this); }
    void swap(RefCountedGuardedPtr& other) noexcept { ptr_.swap(other.ptr_); }

private:
    template<class U>
    friend class RefCountedGuardedPtr;

    void addStrong() const noexcept
    {
        if (T* target = ptr_.get())
            target->addStrong();
    }
    // A target that already died holds no strong reference of ours.
    void releaseStrong() noexcept
    {
        if (T* target = ptr_.get())
            target->releaseStrong();
    }

    GuardedPtr<T> ptr_;
};

} // namespace ulvo
