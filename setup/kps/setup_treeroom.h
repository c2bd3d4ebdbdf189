#pragma once
// Room for what one thread builds during a compile, such as the syntax trees it parses: taken in
// order from blocks the size the thread's heap hands out without a mapping of their own, and given
// back all at once.
#include <cstddef>
#include <memory_resource>
#include <vector>

namespace ryn::kps
{

class TreeRoom final : public std::pmr::memory_resource
{
public:
    TreeRoom() = default;
    ~TreeRoom() override;
    TreeRoom(const TreeRoom&) = delete;
    TreeRoom& operator=(const TreeRoom&) = delete;

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    // Nothing is given back before the room goes.
    void do_deallocate(void*, std::size_t, std::size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override
    {
        return this == &other;
    }

    std::vector<void*> m_blocks;
    char* m_at = nullptr;
    char* m_end = nullptr;
};

} // namespace ryn::kps
