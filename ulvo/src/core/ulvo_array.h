#pragma once
// Growable arrays for bulk data, allocated with array new and not thread-safe.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

namespace ulvo
{

namespace detail
{

// Array new of `count` elements. A count whose byte size does not fit fails with bad_alloc
// instead of wrapping round to a small block.
template<class T>
T* newArray(std::size_t count)
{
    if (count > static_cast<std::size_t>(PTRDIFF_MAX) / sizeof(T))
        throw std::bad_alloc();
    return new T[count];
}

// Twice `n`, saturated so that an overflow asks for an impossible size.
inline std::size_t saturatingDouble(std::size_t n)
{
    return n > SIZE_MAX / 2 ? SIZE_MAX : 2 * n;
}

// Copies into fresh storage: moves when that cannot throw, so a failure leaves the source whole.
template<class T>
void transferElements(T* source, std::size_t count, T* target)
{
    if constexpr (std::is_nothrow_move_assignable_v<T>)
        std::move(source, source + count, target);
    else
        std::copy(source, source + count, target);
}

} // namespace detail

// Growable array; the storage is only ever enlarged, never shrunk. New elements of plain
// types are left uninitialised.
template<class T>
class Array
{
public:
    Array() = default;
    Array(const Array&) = delete;
    Array& operator=(const Array&) = delete;
    virtual ~Array() { delete[] data_; }

    // Grows to twice the new count rounded up to 32, so appending one by one is amortised constant.
    void resize(std::size_t n)
    {
        if (n > count_)
        {
            const std::size_t twice = detail::saturatingDouble(n);
            const std::size_t wanted = twice > SIZE_MAX - 31 ? SIZE_MAX : (twice + 31) / 32 * 32;
            if (capacity_ < wanted)
                reallocate(wanted);
        }
        count_ = n;
    }

    void reserve(std::size_t n)
    {
        if (capacity_ < n)
            reallocate(n);
    }

    T* data() { return data_; }
    const T* data() const { return data_; }
    std::size_t size() const { return count_; }
    std::size_t capacity() const { return capacity_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T* begin() { return data_; }
    T* end() { return data_ + count_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + count_; }

private:
    void reallocate(std::size_t capacity)
    {
        std::unique_ptr<T[]> storage(detail::newArray<T>(capacity));
        detail::transferElements(data_, count_, storage.get());
        delete[] data_;
        data_ = storage.release();
        capacity_ = capacity;
    }

    T* data_ = nullptr;
    std::size_t count_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace ulvo
