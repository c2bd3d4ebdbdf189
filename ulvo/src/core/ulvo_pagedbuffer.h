#pragma once
// Buffer of fixed-size pages for long sample series: pages never move, so pointers into them stay
// valid while the buffer grows.
#include "ulvo_cbuffer.h"

#include <stdexcept>

namespace ulvo
{

// How new pages are initialised. By default they are left uninitialised; an element type with an
// empty value specialises this with hasEmptyValue = true and a static emptyValue().
template<class T>
struct PagedBufferTraits
{
    static constexpr bool hasEmptyValue = false;
};

template<class T, class Traits = PagedBufferTraits<T>>
class PagedBuffer
{
public:
    explicit PagedBuffer(std::size_t elementsPerPage) : elementsPerPage_(elementsPerPage)
    {
        if (elementsPerPage == 0)
            throw std::invalid_argument("PagedBuffer: a page must hold at least one element");
    }
    PagedBuffer(const PagedBuffer&) = delete;
    PagedBuffer& operator=(const PagedBuffer&) = delete;
    ~PagedBuffer() { clear(); }

    // Swaps, so the other buffer's pages are freed with this one's old pages by the other buffer.
    PagedBuffer& operator=(PagedBuffer&& other) noexcept
    {
        pages_.swap(other.pages_);
        std::swap(capacity_, other.capacity_);
        std::swap(size_, other.size_);
        std::swap(elementsPerPage_, other.elementsPerPage_);
        return *this;
    }

    // Adds whole pages until `n` elements fit. Should a page allocation fail, the pages allocated
    // so far are kept and counted.
    void reserve(std::size_t n)
    {
        if (capacity_ >= n)
            return;
        const std::size_t pagesNeeded = n / elementsPerPage_ + (n % elementsPerPage_ != 0 ? 1 : 0);
        if (pages_.capacity() < pagesNeeded)
            pages_.reserve(std::max(detail::saturatingDouble(pages_.capacity()), pagesNeeded));
        while (pages_.size() < pagesNeeded)
        {
            T* page = newPage();
            pages_.append(&page, &page + 1);
            capacity_ = pages_.size() * elementsPerPage_;
        }
    }

    void clear()
    {
        for (T* page : pages_)
            delete[] page;
        cbuffer<T*>().swap(pages_);
        capacity_ = 0;
        size_ = 0;
    }

    T* page(std::size_t i) { return pages_[i]; }
    const T* page(std::size_t i) const { return pages_[i]; }
    std::size_t pageCount() const { return pages_.size(); }
    std::size_t pageTableCapacity() const { return pages_.capacity(); }
    std::size_t capacity() const { return capacity_; }
    std::size_t elementsPerPage() const { return elementsPerPage_; }

    // The owner's size: kept for the owner, cleared with the buffer.
    std::size_t size() const { return size_; }
    void setSize(std::size_t size) { size_ = size; }

private:
    T* newPage() const
    {
        T* page = detail::newArray<T>(elementsPerPage_);
        if constexpr (Traits::hasEmptyValue)
            std::fill_n(page, elementsPerPage_, Traits::emptyValue());
        return page;
    }

    cbuffer<T*> pages_;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
    std::size_t elementsPerPage_;
};

} // namespace ulvo
