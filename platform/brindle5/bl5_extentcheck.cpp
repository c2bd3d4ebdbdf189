#include "bl5_extentcheck.h"

#include "bl5_model.h"

#include <xxhash.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace bl5
{
namespace
{
// Small enough that each piece is still in the cache when it is hashed: a check of a large
// value runs at about twice the speed of one with 1 MiB pieces.
constexpr std::size_t extentChunkSize = 64 << 10;

struct ExtentHashFree
{
    void operator()(XXH64_state_t* state) const { XXH64_freeState(state); }
};
} // namespace

int ExtentCheck::verify(const FileSource& file) const
{
    const int known = m_state.load(std::memory_order_acquire);
    if (known != Unchecked)
        return known == Good ? BL5_OK : BL5_ERR_BAD_TRAILER;
    // One reader checks while the others of the same extent wait for its answer.
    std::lock_guard lock(m_mutex);
    if (m_state.load(std::memory_order_relaxed) != Unchecked)
        return m_state.load(std::memory_order_relaxed) == Good ? BL5_OK : BL5_ERR_BAD_TRAILER;
    const std::unique_ptr<XXH64_state_t, ExtentHashFree> hash(XXH64_createState());
    if (!hash)
        return BL5_ERR_NO_MEMORY;
    XXH64_reset(hash.get(), 0);
    std::vector<char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(m_size, extentChunkSize)));
    for (std::uint64_t done = 0; done < m_size;)
    {
        const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), m_size - done));
        if (!file.read(m_offset + done, buffer.data(), chunk))
            return BL5_ERR_IO;
        XXH64_update(hash.get(), buffer.data(), chunk);
        done += chunk;
    }
    const bool good = XXH64_digest(hash.get()) == m_hash;
    m_state.store(good ? Good : Damaged, std::memory_order_release);
    return good ? BL5_OK : BL5_ERR_BAD_TRAILER;
}

int ExtentCheck::settle(std::uint64_t hash) const
{
    const bool good = hash == m_hash;
    std::lock_guard lock(m_mutex);
    if (m_state.load(std::memory_order_relaxed) == Unchecked)
        m_state.store(good ? Good : Damaged, std::memory_order_release);
    return good ? BL5_OK : BL5_ERR_BAD_TRAILER;
}

} // namespace bl5
