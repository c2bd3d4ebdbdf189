#pragma once
// Objects kept per reading thread: each thread has a slot of its own, so that its next operation
// finds the object it left (with that object's position and buffers), and threads take and give
// back without a shared lock or a shared cache line.
#include <array>
#include <atomic>
#include <cstddef>
#include <memory>

namespace ryn
{

namespace threadslots
{

// Live threads never share a slot while there are no more of them than `slots`.
std::size_t slotOfThisThread(std::size_t slots);

} // namespace threadslots

template<class T>
class ThreadSlots
{
public:
    static constexpr std::size_t kSlots = 64;

    ThreadSlots() = default;
    ~ThreadSlots() { clear(); }
    ThreadSlots(const ThreadSlots&) = delete;
    ThreadSlots& operator=(const ThreadSlots&) = delete;

    // What this thread's slot holds, taken out of it; null when it is empty.
    std::unique_ptr<T> take()
    {
        return std::unique_ptr<T>(slot().item.exchange(nullptr, std::memory_order_acquire));
    }
    // Back into this thread's slot; destroyed when the slot was filled meanwhile.
    void giveBack(std::unique_ptr<T> item)
    {
        T* empty = nullptr;
        if (slot().item.compare_exchange_strong(empty, item.get(), std::memory_order_release,
                                                std::memory_order_relaxed))
            item.release();
    }
    // Destroys what every slot holds; not while other threads take or give back.
    void clear()
    {
        for (Slot& each : m_slots)
            std::unique_ptr<T> gone(each.item.exchange(nullptr, std::memory_order_acquire));
    }
    std::size_t heldCount() const
    {
        std::size_t n = 0;
        for (const Slot& each : m_slots)
            n += each.item.load(std::memory_order_relaxed) != nullptr ? 1 : 0;
        return n;
    }

private:
    struct alignas(64) Slot
    {
        std::atomic<T*> item{nullptr};
    };

    Slot& slot() { return m_slots[threadslots::slotOfThisThread(kSlots)]; }

    std::array<Slot, kSlots> m_slots{};
};

} // namespace ryn
