#include "a2l_model_memory.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <vector>

namespace A2L
{
namespace
{

// Links reach 16 GiB either way: the whole range.
constexpr std::size_t kModelRangeBytes = std::size_t(16) << 30;

class ModelRange
{
public:
    ModelRange()
    {
        void* range = ::mmap(nullptr, kModelRangeBytes, PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (range == MAP_FAILED)
            return;
        m_first = static_cast<char*>(range);
        m_next = m_first;
        m_end = m_first + kModelRangeBytes;
    }

    void* allocate(std::size_t bytes, std::size_t alignment)
    {
        {
            std::lock_guard lock(m_mutex);
            auto& spare = m_spare[bytes];
            for (std::size_t i = spare.size(); i-- > 0;)
                if (reinterpret_cast<std::uintptr_t>(spare[i]) % alignment == 0)
                {
                    void* block = spare[i];
                    spare.erase(spare.begin() + static_cast<std::ptrdiff_t>(i));
                    return block;
                }
            const auto next = reinterpret_cast<std::uintptr_t>(m_next);
            char* block = m_next + ((alignment - next % alignment) % alignment);
            if (m_first && static_cast<std::size_t>(m_end - block) >= bytes)
            {
                m_next = block + bytes;
                return block;
            }
        }
        void* block = std::aligned_alloc(alignment, bytes);
        if (!block)
            throw std::bad_alloc();
        return block;
    }

    void release(void* block, std::size_t bytes) noexcept
    {
        auto* first = static_cast<char*>(block);
        if (!m_first || first < m_first || first >= m_end)
        {
            std::free(block);
            return;
        }
        // The pages go back to the system and come back zeroed.
        ::madvise(block, bytes, MADV_DONTNEED);
        std::lock_guard lock(m_mutex);
        try
        {
            m_spare[bytes].push_back(block);
        }
        catch (...)
        {
            // Without room to note it the block stays unused.
        }
    }

private:
    std::mutex m_mutex;
    char* m_first = nullptr;
    char* m_next = nullptr;
    char* m_end = nullptr;
    std::map<std::size_t, std::vector<void*>> m_spare;
};

// Never destroyed: nodes of static objects may go after every other static.
ModelRange& modelRange()
{
    static auto* range = new ModelRange();
    return *range;
}

} // namespace

void* ModelMemory::allocate(std::size_t bytes, std::size_t alignment)
{
    return modelRange().allocate(bytes, alignment);
}

void ModelMemory::release(void* block, std::size_t bytes) noexcept
{
    modelRange().release(block, bytes);
}

} // namespace A2L
