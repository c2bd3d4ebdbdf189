#include "ulvolog_datablock.h"

#include "ulvolog_checkedvalues.h"

#include "setup_item.h"

#include "ulvo_exception.h"
#include "ulvo_mappedread.h"
#include "ulvo_unmapapart.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xmmintrin.h>
#include <xxhash.h>

namespace ryn
{

namespace
{
constexpr std::uint16_t kVidBlockData = 1063;
constexpr std::uint16_t kVidBlockSize = 1066;
// Small enough that a reader's windows over the streams it steps through stay in its core's own
// cache: eight readers with larger ones pushed each other's out of the shared cache and spent a
// quarter more time for the same samples.
constexpr std::uint64_t kBlockWindow = 64 << 10;
// At most this far past a read of the mapped file its next bytes are fetched ahead.
constexpr std::uint64_t kFetchAfter = 16 << 10;

struct UlvoLogFileKey
{
    dev_t device;
    ino_t inode;
    off_t size;
    int descriptor;
    auto operator<=>(const UlvoLogFileKey&) const = default;
};

// One mapping per file while blocks use it; none when the system refuses one (reads then go
// through the storage).
std::shared_ptr<const UlvoLogFileMapping> ulvoLogMapFile(int descriptor)
{
    struct stat info
    {
    };
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0)
        return nullptr;
    static std::mutex mutex;
    static std::map<UlvoLogFileKey, std::weak_ptr<const UlvoLogFileMapping>> mappings;
    const UlvoLogFileKey key{info.st_dev, info.st_ino, info.st_size, descriptor};
    const std::lock_guard lock(mutex);
    if (std::shared_ptr<const UlvoLogFileMapping> known = mappings[key].lock())
        return known;
    const auto size = static_cast<std::size_t>(info.st_size);
    // A handle of the mapping's own, for its watch to look at: the storage's may close first.
    const int own = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return nullptr;
    void* bytes = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, descriptor, 0);
    if (bytes == MAP_FAILED)
    {
        ::close(own);
        mappings.erase(key);
        return nullptr;
    }
    std::erase_if(mappings, [](const auto& entry) { return entry.second.expired(); });
    auto made =
        std::make_shared<const UlvoLogFileMapping>(static_cast<const std::uint8_t*>(bytes), size, own);
    mappings[key] = made;
    return made;
}

} // namespace

UlvoLogFileMapping::~UlvoLogFileMapping()
{
    ulvo::unmapApart(bytes, size);
    ::close(handle);
}

UlvoLogDataBlock::UlvoLogDataBlock(BL5_Item dataItem, std::uint32_t elementSize) : m_elementSize(elementSize)
{
    if (!kps::Item::isAttached(dataItem))
        return;
    m_session = BL5_getItemSession(dataItem);
    m_data = BL5_valueHandle(dataItem, kVidBlockData);
    m_byteSize = kps::Item::valueOr<std::uint32_t>(dataItem, kVidBlockSize, 0);
    // A size value larger than the data it describes would read past it.
    if (m_data)
        m_byteSize = std::min(m_byteSize, BL5_getValueSize(dataItem, kVidBlockData));
    m_elementCount = elementSize == 0 ? 0 : m_byteSize / elementSize;
    int descriptor = -1;
    std::uint64_t at = 0;
    int ownCheck = 0;
    if (m_data && m_byteSize > 0 &&
        BL5_getValueFile(m_session, m_data, &descriptor, &at, &ownCheck) == BL5_OK)
        m_file = ulvoLogMapFile(descriptor);
    if (m_file && at <= m_file->size && m_byteSize <= m_file->size - at)
    {
        m_mapped = m_file->bytes + at;
        m_fileOffset = at;
        m_hashesMapped = ownCheck != 0;
    }
    else
    {
        m_file.reset();
    }
}

void UlvoLogDataBlock::checkRange(std::uint64_t first, std::uint64_t count) const
{
    if (first > m_elementCount || count > m_elementCount - first)
        throw ulvo::Exception(L"Read past the end of the stream data");
}

UlvoLogDataBlock::UlvoLogDataBlock(UlvoLogDataBlock&& other) noexcept
    : m_session(other.m_session), m_data(other.m_data), m_byteSize(other.m_byteSize),
      m_elementCount(other.m_elementCount), m_elementSize(other.m_elementSize), m_own(std::move(other.m_own)),
      m_checkTaken(other.m_checkTaken.load()), m_file(std::move(other.m_file)), m_mapped(other.m_mapped),
      m_fileOffset(other.m_fileOffset), m_hashesMapped(other.m_hashesMapped), m_checkState(other.m_checkState.load())
{
}

UlvoLogDataBlock& UlvoLogDataBlock::operator=(UlvoLogDataBlock&& other) noexcept
{
    m_own = std::move(other.m_own);
    m_session = other.m_session;
    m_data = other.m_data;
    m_byteSize = other.m_byteSize;
    m_elementCount = other.m_elementCount;
    m_elementSize = other.m_elementSize;
    m_checkTaken = other.m_checkTaken.load();
    m_file = std::move(other.m_file);
    m_mapped = other.m_mapped;
    m_fileOffset = other.m_fileOffset;
    m_hashesMapped = other.m_hashesMapped;
    m_checkState = other.m_checkState.load();
    return *this;
}

UlvoLogDataBlock::~UlvoLogDataBlock() = default;

UlvoLogWindow& UlvoLogDataBlock::window() const
{
    if (UlvoLogWindows* reader = UlvoLogWindows::current())
        return reader->of(*this);
    if (!m_own)
        m_own = std::make_unique<UlvoLogWindow>();
    return *m_own;
}

void UlvoLogDataBlock::fillWindow(UlvoLogWindow& window, std::uint64_t offset, std::uint64_t size) const
{
    if (window.holds(offset, size) || takeAheadBytes(window, offset, size))
        return;
    window.bytes.resize(
        std::min<std::uint64_t>(std::max<std::uint64_t>(kBlockWindow, size), m_byteSize - offset));
    window.offset = offset;
    try
    {
        readStored(offset, window.bytes.size(), window.bytes.data());
    }
    catch (...)
    {
        window.bytes.clear();
        throw;
    }
}

void UlvoLogDataBlock::read(std::uint64_t first, std::uint64_t count, void* destination) const
{
    if (!m_data || count == 0)
        return;
    checkRange(first, count);
    const std::uint64_t offset = first * m_elementSize;
    const std::uint64_t size = count * m_elementSize;
    if (size >= kBlockWindow || m_mapped)
    {
        readStored(offset, size, destination);
        return;
    }
    UlvoLogWindow& held = window();
    fillWindow(held, offset, size);
    std::memcpy(destination, held.bytes.data() + (offset - held.offset), size);
}

bool UlvoLogDataBlock::needsRead(std::uint64_t first, std::uint64_t count) const
{
    if (!m_data || count == 0 || first > m_elementCount || count > m_elementCount - first)
        return false;
    const std::uint64_t offset = first * m_elementSize;
    const std::uint64_t size = count * m_elementSize;
    const UlvoLogWindow& held = window();
    return !held.holds(offset, size) && !aheadHolds(held, offset, size);
}

UlvoLogWindow* UlvoLogDataBlock::takeAheadWindow(std::uint64_t first, std::uint64_t count) const
{
    if (!m_data || count == 0 || first > m_elementCount || count > m_elementCount - first)
        return nullptr;
    UlvoLogWindow& held = window();
    // The first element past the current window, if the read needs one.
    std::uint64_t offset = first * m_elementSize;
    const std::uint64_t end = offset + count * m_elementSize;
    const std::uint64_t windowEnd = held.offset + held.bytes.size();
    if (!held.bytes.empty() && offset >= held.offset && offset < windowEnd)
        offset = windowEnd / m_elementSize * m_elementSize;
    if (offset >= end || offset >= m_byteSize)
        return nullptr;
    if (!held.ahead)
        held.ahead = std::make_unique<UlvoLogWindow::Ahead>();
    UlvoLogWindow::Ahead& ahead = *held.ahead;
    // Asked for already (read, under way or failed, when the caller reads it itself): decided
    // without the lock, as only the window's reader sets the offset and size.
    if (offset >= ahead.offset && offset + m_elementSize <= ahead.offset + ahead.size)
        return nullptr;
    std::lock_guard lock(ahead.mutex);
    if (ahead.pending ||
        (ahead.ready && offset >= ahead.offset && offset + m_elementSize <= ahead.offset + ahead.size))
        return nullptr;
    ahead.pending = true;
    ahead.ready = false;
    ahead.offset = offset;
    // Whole elements, so that the next one ahead starts where this one ends.
    ahead.size = std::min<std::uint64_t>(kBlockWindow / m_elementSize * m_elementSize, m_byteSize - offset);
    return &held;
}

void UlvoLogDataBlock::readAheadWindow(UlvoLogWindow& window) const noexcept
{
    UlvoLogWindow::Ahead& ahead = *window.ahead;
    bool read = false;
    try
    {
        ahead.bytes.resize(ahead.size);
        readStored(ahead.offset, ahead.size, ahead.bytes.data());
        read = true;
    }
    catch (...)
    {
    }
    // Told under the lock: once it is let go, the window may go.
    std::lock_guard lock(ahead.mutex);
    ahead.pending = false;
    ahead.ready = read;
    ahead.done.notify_all();
}

bool UlvoLogDataBlock::takeCheck() const
{
    return m_data && !m_checkTaken.exchange(true);
}

bool UlvoLogDataBlock::hashMapped() const noexcept
{
    // Bytes that passed while the file was as it is now pass again without hashing them.
    std::uint64_t saved = 0;
    const bool savedKnown = BL5_getValueCheckHash(m_session, m_data, &saved) == BL5_OK;
    if (savedKnown && UlvoLogCheckedValues::passed(m_file->handle, m_fileOffset, m_byteSize, saved))
        return BL5_settleValueCheck(m_session, m_data, saved) == BL5_OK;
    std::uint64_t hash = 0;
    auto digest = [&] { hash = XXH64(m_mapped, m_byteSize, 0); };
    const bool passed =
        ulvo::runMappedRead(
            m_mapped, m_byteSize, [](void* context) { (*static_cast<decltype(digest)*>(context))(); },
            &digest) &&
        BL5_settleValueCheck(m_session, m_data, hash) == BL5_OK;
    if (passed && savedKnown)
        UlvoLogCheckedValues::remember(m_file->handle, m_fileOffset, m_byteSize, saved);
    return passed;
}

bool UlvoLogDataBlock::takeHashing() const noexcept
{
    int state = kUnchecked;
    return m_checkState.compare_exchange_strong(state, kHashing, std::memory_order_acquire);
}

void UlvoLogDataBlock::hashTaken() const noexcept
{
    m_checkState.store(hashMapped() ? kChecked : kStorageCheck, std::memory_order_release);
    m_checkState.notify_all();
}

void UlvoLogDataBlock::check() const noexcept
{
    // Hashing the mapped bytes maps their pages too, on this helper thread rather than the reader's,
    // and copies nothing. A block another helper hashes, or a reader checked, is left alone.
    if (m_hashesMapped && takeHashing())
    {
        // A failure is left to the storage's own check, which raises its error where wanted.
        hashTaken();
        return;
    }
    const int state = m_checkState.load(std::memory_order_acquire);
    if (state == kUnchecked || state == kStorageCheck)
        // A read of no bytes runs the check; its answer is kept for the reads that follow.
        BL5_readValue(m_session, m_data, 0, nullptr, 0);
}

void UlvoLogDataBlock::hashBeforeRead() const
{
    if (takeHashing())
    {
        hashTaken();
        return;
    }
    // Another thread hashes this block: the bytes are hashed once, and waiting for them costs no
    // more than hashing them again beside it.
    while (m_checkState.load(std::memory_order_acquire) == kHashing)
        m_checkState.wait(kHashing, std::memory_order_acquire);
}

bool UlvoLogDataBlock::aheadHolds(const UlvoLogWindow& window, std::uint64_t offset, std::uint64_t size)
{
    if (!window.ahead)
        return false;
    UlvoLogWindow::Ahead& ahead = *window.ahead;
    std::lock_guard lock(ahead.mutex);
    return (ahead.pending || ahead.ready) && offset >= ahead.offset &&
           offset + size <= ahead.offset + ahead.size;
}

bool UlvoLogDataBlock::takeAheadBytes(UlvoLogWindow& window, std::uint64_t offset, std::uint64_t size)
{
    if (!window.ahead)
        return false;
    UlvoLogWindow::Ahead& ahead = *window.ahead;
    std::unique_lock lock(ahead.mutex);
    if ((!ahead.pending && !ahead.ready) || offset < ahead.offset ||
        offset + size > ahead.offset + ahead.size)
        return false;
    ahead.done.wait(lock, [&] { return !ahead.pending; });
    // A failed read ahead is read again by the caller, so that its error is raised where wanted.
    if (!ahead.ready)
        return false;
    ahead.ready = false;
    window.bytes.swap(ahead.bytes);
    window.offset = ahead.offset;
    // Held by the window now; a later read of these bytes after the window moved on may ask again.
    ahead.size = 0;
    return true;
}

bool UlvoLogDataBlock::readAhead(std::uint64_t first, std::uint64_t count) const noexcept
{
    try
    {
        if (needsRead(first, count))
            fillWindow(window(), first * m_elementSize, count * m_elementSize);
        return true;
    }
    catch (...)
    {
        return false;
    }
}

std::span<const std::uint8_t> UlvoLogDataBlock::view(std::uint64_t first, std::uint64_t count) const
{
    if (!m_data || count == 0)
        return {};
    checkRange(first, count);
    const std::uint64_t offset = first * m_elementSize;
    UlvoLogWindow& held = window();
    // The window holds what it can of the view: at least its first element.
    fillWindow(held, offset, m_elementSize);
    const std::uint64_t kept = (held.offset + held.bytes.size() - offset) / m_elementSize;
    return {held.bytes.data() + (offset - held.offset), std::min(kept, count) * m_elementSize};
}

void UlvoLogDataBlock::readStored(std::uint64_t offset, std::uint64_t size, void* destination) const
{
    if (m_mapped)
    {
        copyMapped(offset, size, destination);
        return;
    }
    if (BL5_readValue(m_session, m_data, offset, destination, size) != BL5_OK)
        throw ulvo::Exception(ulvo::String(BL5_lastErrorString(m_session)));
}

void UlvoLogDataBlock::settleMappedCheck() const
{
    if (m_checkState.load(std::memory_order_acquire) == kChecked)
        return;
    if (m_hashesMapped)
        hashBeforeRead();
    // Asked for the answer the storage's check kept, and the error of a failed one.
    if (m_checkState.load(std::memory_order_acquire) != kChecked)
    {
        if (BL5_readValue(m_session, m_data, 0, nullptr, 0) != BL5_OK)
            throw ulvo::Exception(ulvo::String(BL5_lastErrorString(m_session)));
        m_checkState.store(kChecked, std::memory_order_release);
    }
}

void UlvoLogDataBlock::decodeMapped(
    std::uint64_t first, std::uint64_t count,
    const std::function<void(const std::uint8_t*, std::uint64_t)>& decode) const
{
    if (!m_data || count == 0)
        return;
    checkRange(first, count);
    settleMappedCheck();
    const std::uint8_t* from = m_mapped + first * m_elementSize;
    // A file cut short under the mapping raises EReadError instead of ending the process.
    auto run = [&] { decode(from, count); };
    ulvo::readMapped(from, count * m_elementSize, run);
}

void UlvoLogDataBlock::copyMapped(std::uint64_t offset, std::uint64_t size, void* destination) const
{
    settleMappedCheck();
    const std::uint8_t* from = m_mapped + offset;
    // A file cut short under the mapping raises EReadError instead of ending the process.
    auto copy = [&] { std::memcpy(destination, from, size); };
    ulvo::readMapped(from, size, copy);
    fetchAfter(offset + size, size);
}

void UlvoLogDataBlock::fetchPageStarts(std::uint64_t first, std::uint64_t count) const
{
    if (!m_mapped || first >= m_elementCount)
        return;
    constexpr std::uintptr_t kPage = 4096;
    constexpr std::uintptr_t kLinesAtStart = 4;
    const auto from = reinterpret_cast<std::uintptr_t>(m_mapped + first * m_elementSize);
    const auto to = reinterpret_cast<std::uintptr_t>(
        m_mapped + std::min<std::uint64_t>(m_elementCount, first + count) * m_elementSize);
    for (std::uintptr_t start = from; start < to; start = (start + kPage) & ~(kPage - 1))
        for (std::uintptr_t line = start & ~std::uintptr_t(63), k = 0; k < kLinesAtStart && line < to;
             ++k, line += 64)
            _mm_prefetch(reinterpret_cast<const char*>(line), _MM_HINT_T0);
}

void UlvoLogDataBlock::fetchAfter(std::uint64_t offset, std::uint64_t size) const
{
    // A reader stepping through many streams a page or so at a time meets each stream's next page
    // cold: the core's own fetching stops at page ends. A prefetch never faults.
    const std::uint64_t end = std::min<std::uint64_t>(m_byteSize, offset + std::min(size, kFetchAfter));
    const auto first = reinterpret_cast<std::uintptr_t>(m_mapped + offset) & ~std::uintptr_t(63);
    const auto last = reinterpret_cast<std::uintptr_t>(m_mapped + end);
    for (std::uintptr_t line = first; line < last; line += 64)
        _mm_prefetch(reinterpret_cast<const char*>(line), _MM_HINT_T0);
}

UlvoLogAheadReaders::UlvoLogAheadReaders(std::size_t threads, std::size_t shared)
    : m_shared(std::clamp<std::size_t>(shared, 1, threads))
{
    for (std::size_t k = 0; k < threads; ++k)
        m_threads.emplace_back(
            [this]
            {
                // Woken beside a busy reader with no processor free, a helper waits for the next
                // tick instead of taking the reader's processor at once.
                const sched_param none{};
                ::pthread_setschedparam(::pthread_self(), SCHED_BATCH, &none);
                serve();
            });
}

UlvoLogAheadReaders::~UlvoLogAheadReaders()
{
    {
        std::lock_guard lock(m_mutex);
        m_later.clear();
        m_stop = true;
    }
    m_posted.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void UlvoLogAheadReaders::postSoon(std::vector<std::function<void()>>& tasks)
{
    post(tasks, true, false);
}

void UlvoLogAheadReaders::postLater(std::vector<std::function<void()>>& tasks)
{
    post(tasks, false, false);
}

void UlvoLogAheadReaders::postAwaited(std::vector<std::function<void()>>& tasks)
{
    post(tasks, false, true);
}

void UlvoLogAheadReaders::post(std::vector<std::function<void()>>& tasks, bool soon, bool awaited)
{
    if (tasks.empty())
        return;
    {
        std::lock_guard lock(m_mutex);
        for (std::function<void()>& task : tasks)
            if (soon)
                m_soon.push_back(std::move(task));
            else
                m_later.push_back({std::move(task), awaited});
    }
    tasks.clear();
    // One wake-up here; each thread woken wakes the next while tasks are left, so that the
    // caller, who decodes meanwhile, pays for one.
    m_posted.notify_one();
}

void UlvoLogAheadReaders::settle()
{
    std::unique_lock lock(m_mutex);
    m_later.clear();
    m_idle.wait(lock, [this] { return m_soon.empty() && m_running == 0; });
}

bool UlvoLogAheadReaders::mayTakeSoon() const
{
    return !m_soon.empty() && m_running - m_awaitedRunning < m_shared;
}

bool UlvoLogAheadReaders::mayTakeLater() const
{
    if (m_later.empty())
        return false;
    if (m_later.front().awaited)
        return true;
    // Later tasks leave threads free for the soon ones, which a caller may be about to wait for.
    const std::size_t laterAtOnce = m_shared > 2 ? m_shared - 2 : 1;
    return m_laterRunning < laterAtOnce && m_running - m_awaitedRunning < m_shared;
}

void UlvoLogAheadReaders::serve()
{
    std::unique_lock lock(m_mutex);
    for (;;)
    {
        m_posted.wait(lock, [&] { return m_stop || mayTakeSoon() || mayTakeLater(); });
        const bool soon = mayTakeSoon();
        if (!soon && !mayTakeLater())
            return;
        std::function<void()> task;
        bool awaited = false;
        if (soon)
        {
            task = std::move(m_soon.front());
            m_soon.pop_front();
        }
        else
        {
            task = std::move(m_later.front().run);
            awaited = m_later.front().awaited;
            m_later.pop_front();
        }
        ++m_running;
        std::size_t* const counted = soon ? nullptr : awaited ? &m_awaitedRunning : &m_laterRunning;
        if (counted)
            ++*counted;
        const bool more = mayTakeSoon() || mayTakeLater();
        lock.unlock();
        if (more)
            m_posted.notify_one();
        task();
        lock.lock();
        if (counted)
            --*counted;
        if (!soon && !m_later.empty())
            m_posted.notify_one();
        if (--m_running == 0 && m_soon.empty())
            m_idle.notify_all();
    }
}

} // namespace ryn
