#pragma once
// Bare growable buffer of bytes and other plain elements; no virtual functions.
#include "ulvo_array.h"

#include <functional>
#include <utility>

namespace ulvo
{

template<class T>
class cbuffer
{
public:
    cbuffer() = default;
    cbuffer(const cbuffer&) = delete;
    cbuffer& operator=(const cbuffer&) = delete;
    ~cbuffer() { delete[] data_; }

    // Growing past the capacity replaces the storage without copying: the contents are lost.
    void resize(std::size_t n)
    {
        if (capacity_ < n)
        {
            T* storage = detail::newArray<T>(n);
            delete[] data_;
            data_ = storage;
            capacity_ = n;
        }
        count_ = n;
    }

    // Keeps the elements; on failure the buffer is left as it was.
    void reserve(std::size_t n)
    {
        if (capacity_ >= n)
            return;
        std::unique_ptr<T[]> storage(detail::newArray<T>(n));
        detail::transferElements(data_, count_, storage.get());
        delete[] data_;
        data_ = storage.release();
        capacity_ = n;
    }

    // Appends a copy of [first, last); an empty or reversed range does nothing. The range may lie
    // inside this buffer.
    void append(const T* first, const T* last)
    {
        if (!std::less<const T*>()(first, last))
            return;
        const std::size_t length = static_cast<std::size_t>(last - first);
        const std::size_t newCount = count_ + length;
        if (capacity_ < newCount)
        {
            const bool inside =
                !std::less<const T*>()(first, data_) && std::less<const T*>()(first, data_ + capacity_);
            const std::size_t offset = inside ? static_cast<std::size_t>(first - data_) : 0;
            reserve(std::max(detail::saturatingDouble(capacity_), newCount));
            if (inside)
                first = data_ + offset;
        }
        std::copy(first, first + length, data_ + count_);
        count_ = newCount;
    }

    void swap(cbuffer& other) noexcept
    {
        std::swap(data_, other.data_);
        std::swap(count_, other.count_);
        std::swap(capacity_, other.capacity_);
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
    T* data_ = nullptr;
    std::size_t count_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace ulvo
