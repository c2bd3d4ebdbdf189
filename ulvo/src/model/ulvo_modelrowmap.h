#pragma once
// The row numbers a sorting view keeps, in blocks of fixed size so that millions of rows never
// need one large allocation. Shrinking keeps the blocks until the map is destroyed.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

namespace ulvo
{

class ModelRowMap
{
public:
    using value_type = std::int32_t;
    static constexpr std::size_t kDefaultBlockSize = 262144;

    template<class Map, class Value>
    class Iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = ModelRowMap::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = Value*;
        using reference = Value&;

        Iterator() = default;
        Iterator(Map* map, std::size_t position) : m_map(map), m_position(position) {}
        // Iterators convert to their const form.
        operator Iterator<const Map, const Value>() const { return {m_map, m_position}; }

        reference operator*() const { return (*m_map)[m_position]; }
        reference operator[](difference_type n) const { return (*m_map)[m_position + n]; }
        Iterator& operator++()
        {
            ++m_position;
            return *this;
        }
        Iterator operator++(int) { return Iterator(m_map, m_position++); }
        Iterator& operator--()
        {
            --m_position;
            return *this;
        }
        Iterator operator--(int) { return Iterator(m_map, m_position--); }
        Iterator& operator+=(difference_type n)
        {
            m_position += n;
            return *this;
        }
        Iterator& operator-=(difference_type n)
        {
            m_position -= n;
            return *this;
        }
        friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
        friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
        friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const Iterator& a, const Iterator& b)
        {
            return static_cast<difference_type>(a.m_position) - static_cast<difference_type>(b.m_position);
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.m_position == b.m_position; }
        friend auto operator<=>(const Iterator& a, const Iterator& b)
        {
            return a.m_position <=> b.m_position;
        }

        std::size_t position() const { return m_position; }

    private:
        Map* m_map = nullptr;
        std::size_t m_position = 0;
    };

    using iterator = Iterator<ModelRowMap, value_type>;
    using const_iterator = Iterator<const ModelRowMap, const value_type>;

    // The block size must be a power of two (std::invalid_argument otherwise).
    explicit ModelRowMap(std::size_t blockSize = kDefaultBlockSize);
    ModelRowMap(const ModelRowMap& other);
    ModelRowMap(ModelRowMap&& other) noexcept;
    ModelRowMap& operator=(const ModelRowMap& other);
    ModelRowMap& operator=(ModelRowMap&& other) noexcept;
    ~ModelRowMap();
    void swap(ModelRowMap& other) noexcept;

    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    std::size_t capacity() const { return m_blocks.size() << m_blockShift; }
    std::size_t blockSize() const { return std::size_t{1} << m_blockShift; }
    std::size_t blockCount() const { return m_blocks.size(); }
    // The entries of block i; entries at and after size() are unused.
    value_type* block(std::size_t i) { return m_blocks[i].get(); }
    const value_type* block(std::size_t i) const { return m_blocks[i].get(); }

    value_type& operator[](std::size_t i) { return m_blocks[i >> m_blockShift][i & m_blockMask]; }
    const value_type& operator[](std::size_t i) const { return m_blocks[i >> m_blockShift][i & m_blockMask]; }

    iterator begin() { return {this, 0}; }
    iterator end() { return {this, m_count}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_count}; }

    // Growing allocates the missing blocks; new entries are 0. Shrinking only lowers the count.
    void resize(std::size_t count);
    void push_back(value_type value);
    void clear() { m_count = 0; }
    // Removes [first, last), moving the later entries down; std::range_error when last < first.
    void erase(std::size_t first, std::size_t last);
    void erase(const_iterator first, const_iterator last) { erase(first.position(), last.position()); }

private:
    void reserveBlocks(std::size_t blocks);

    std::vector<std::unique_ptr<value_type[]>> m_blocks;
    std::size_t m_count = 0;
    unsigned m_blockShift = 0;
    std::size_t m_blockMask = 0;
};

} // namespace ulvo
