#include "bl5_latercopy.h"

#include "bl5_values.h"
#include "bl5_vid.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <xxhash.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <numeric>
#include <system_error>
#include <thread>

namespace bl5
{
namespace
{

constexpr std::uint32_t laterCopyFrom = 4 << 20;
// Below this many large payloads the threads do not pay for their start.
constexpr std::size_t laterCopyMinimum = 4;
constexpr unsigned laterCopyThreads = 8;
constexpr std::size_t laterCopyPiece = 1 << 20;
constexpr std::uint64_t laterCopyWindow = 4 << 20;

struct LaterHashFree
{
    void operator()(XXH64_state_t* state) const { XXH64_freeState(state); }
};

std::size_t countLargeDiskValues(const Item& root)
{
    std::size_t count = 0;
    std::vector<const Item*> stack{&root};
    while (!stack.empty())
    {
        const Item* item = stack.back();
        stack.pop_back();
        for (const Value& value : item->values)
            count += value.onDisk() && value.disk->size >= laterCopyFrom;
        for (const Group* group : item->order)
            stack.insert(stack.end(), group->items.begin(), group->items.end());
    }
    return count;
}

// Runs `work(i)` for i below `count` on up to `threads` threads, this one included; alone when
// no thread can be had.
template<typename Work>
void runSideBySide(std::size_t count, unsigned threads, const Work& work)
{
    std::atomic<std::size_t> next{0};
    const auto worker = [&]
    {
        for (std::size_t i; (i = next.fetch_add(1)) < count;)
            work(i);
    };
    std::vector<std::thread> helpers;
    try
    {
        for (unsigned t = 1; t < std::min<std::size_t>(threads, count); ++t)
            helpers.emplace_back(worker);
    }
    catch (const std::system_error&)
    {
    }
    worker();
    for (std::thread& helper : helpers)
        helper.join();
}

} // namespace

int LaterCopies::prepare(const Item& root, std::uint64_t imageSize)
{
    if (countLargeDiskValues(root) < laterCopyMinimum)
        return BL5_OK;
    struct statfs info
    {
    };
    if (::fstatfs(m_descriptor, &info) != 0)
        return BL5_ERR_IO;
    // tmpfs allocates its pages in fallocate under the inode lock, one by one: slower than the
    // copy it would guard. There a full disk shows as a failed read into the mapping instead,
    // since the pages are only ever written by the kernel's copy, which answers EFAULT.
    if (info.f_type == TMPFS_MAGIC)
    {
        if (::ftruncate(m_descriptor, static_cast<off_t>(imageSize)) != 0)
            return BL5_ERR_IO;
    }
    else if (::fallocate(m_descriptor, 0, 0, static_cast<off_t>(imageSize)) != 0)
        return errno == EOPNOTSUPP || errno == ENOSYS ? BL5_OK : BL5_ERR_IO;
    m_taking = true;
    return BL5_OK;
}

bool LaterCopies::takes(const Value& value) const
{
    return m_taking && value.onDisk() && value.disk->size >= laterCopyFrom;
}

// As the walk checks a payload: one with its own check is settled by the hash of the bytes
// copied, others are checked before.
int LaterCopies::add(const Value& value, ImageOutput& output, std::size_t index)
{
    const bool ownCheck =
        value.disk->check && value.disk->check->isExactly(value.disk->offset, value.disk->size);
    if (!ownCheck)
        if (const int checked = checkDiskValue(value); checked != BL5_OK)
            return checked;
    const std::uint64_t offset = output.position();
    if (!output.leaveGap(value.disk->size))
        return BL5_ERR_IO;
    m_copies.push_back({&value, offset, index, ownCheck});
    return BL5_OK;
}

int LaterCopies::copy(std::vector<WrittenData>& written) const
{
    // Largest first, so that no thread is left with a long one at the end.
    std::vector<std::size_t> order(m_copies.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b)
                     { return m_copies[a].value->disk->size > m_copies[b].value->disk->size; });
    std::vector<int> results(m_copies.size(), BL5_OK);
    runSideBySide(order.size(), laterCopyThreads,
                  [&](std::size_t i)
                  {
                      const Copy& copy = m_copies[order[i]];
                      results[order[i]] = copyOne(copy, written[copy.index].hash);
                  });
    for (const int result : results)
        if (result != BL5_OK)
            return result;
    return BL5_OK;
}

int LaterCopies::copyOne(const Copy& copy, std::uint64_t& hash) const
{
    const Value& value = *copy.value;
    const std::unique_ptr<XXH64_state_t, LaterHashFree> state(XXH64_createState());
    if (!state)
        return BL5_ERR_NO_MEMORY;
    XXH64_reset(state.get(), 0);
    const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    const std::uint64_t start = copy.offset / page * page;
    const auto length = static_cast<std::size_t>(copy.offset - start + value.disk->size);
    void* mapped =
        ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, m_descriptor, static_cast<off_t>(start));
    if (mapped == MAP_FAILED)
        return BL5_ERR_IO;
    char* const base = static_cast<char*>(mapped);
    char* const out = base + (copy.offset - start);
    int result = BL5_OK;
    std::uint64_t windowFrom = 0;
    for (std::uint64_t done = 0; done < value.disk->size;)
    {
        const auto piece =
            static_cast<std::size_t>(std::min<std::uint64_t>(laterCopyPiece, value.disk->size - done));
        // Read by the kernel straight into the mapping: a page it cannot get fails the read.
        if (!value.disk->file->read(value.disk->offset + done, out + done, piece))
        {
            result = BL5_ERR_IO;
            break;
        }
        XXH64_update(state.get(), out + done, piece);
        done += piece;
        if (done - windowFrom < laterCopyWindow && done < value.disk->size)
            continue;
        // Mapped pages count as the process's own: the filled ones are let go as the copy moves
        // on (they stay in the file), and remapping instead would stall every thread's faults.
        const std::uint64_t from = (copy.offset + windowFrom) / page * page - start;
        const std::uint64_t to = (copy.offset + done + page - 1) / page * page - start;
        ::madvise(base + from, static_cast<std::size_t>(std::min<std::uint64_t>(to, length) - from),
                  MADV_DONTNEED);
        // Only a head start for the closing fsync.
        ::sync_file_range(m_descriptor, static_cast<off_t>(copy.offset + windowFrom),
                          static_cast<off_t>(done - windowFrom), SYNC_FILE_RANGE_WRITE);
        windowFrom = done;
    }
    ::munmap(mapped, length);
    if (result != BL5_OK)
        return result;
    hash = XXH64_digest(state.get());
    return copy.ownCheck ? value.disk->check->settle(hash) : BL5_OK;
}

void releaseSources(std::vector<std::shared_ptr<const FileSource>>& sources)
{
    std::sort(sources.begin(), sources.end());
    sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
    std::erase_if(sources, [](const std::shared_ptr<const FileSource>& source)
                  { return !source || source.use_count() > 1; });
    std::size_t large = 0;
    for (const auto& source : sources)
        large += source->size() >= laterCopyFrom;
    if (large < 2)
    {
        sources.clear();
        return;
    }
    std::sort(sources.begin(), sources.end(),
              [](const auto& a, const auto& b) { return a->size() > b->size(); });
    runSideBySide(sources.size(), laterCopyThreads, [&](std::size_t i) { sources[i].reset(); });
    sources.clear();
}

} // namespace bl5
