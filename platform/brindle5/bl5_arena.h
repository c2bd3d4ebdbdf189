#pragma once
// Memory for nodes that live as long as their session, carved from blocks that grow with it. The
// largest blocks ask for huge pages: a tree of tens of thousands of items then costs a few page
// faults instead of thousands, and walking it few address-translation misses.
#include <atomic>
#include <cstddef>
#include <new>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace bl5
{

class NodeArena
{
public:
    NodeArena() = default;
    ~NodeArena();
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;

    // Room for `size` bytes at `align` (at most the alignment of std::max_align_t); never moves
    // and is freed with the arena.
    void* allocate(std::size_t size, std::size_t align);
    // Room that comes and goes (an item's value list): a given-back room is taken again by the
    // next request of its size. Large rooms come from the heap.
    void* takeRoom(std::size_t size);
    void giveRoom(void* room, std::size_t size) noexcept;
    // Makes sure about `size` bytes lie ahead in huge blocks; a thread of its own faults their
    // pages in meanwhile, so that the caller does not wait for them later.
    void readyRoom(std::size_t size);

private:
    void addBlock(std::size_t atLeast);
    bool takeReadyBlock(std::size_t atLeast);
    void stopReadying();
    void*& freeRoomsOf(std::size_t size);

    std::vector<char*> m_blocks;
    std::size_t m_blockSize = 0;
    std::size_t m_used = 0;
    // Per room size, the last room given back; each holds the next one of its size.
    std::vector<std::pair<std::size_t, void*>> m_freeRooms;
    // Huge blocks readied ahead, in the order they are taken and touched; one is handed out only
    // once the thread has touched it, so that no write of the thread meets the arena's own.
    std::vector<char*> m_readyBlocks;
    std::size_t m_readyTaken = 0;
    std::atomic<std::size_t> m_readyTouched{0};
    std::atomic<bool> m_readyStop{false};
    std::thread m_readying;
};

// Takes rooms from an arena, or from the heap without one. Moving a list takes its arena along, so
// a list's room always goes back where it came from.
template<class T>
class RoomAllocator
{
public:
    using value_type = T;
    using propagate_on_container_move_assignment = std::true_type;

    RoomAllocator() = default;
    explicit RoomAllocator(NodeArena* arena) : m_arena(arena) {}
    template<class U>
    RoomAllocator(const RoomAllocator<U>& other) : m_arena(other.arena())
    {
    }

    T* allocate(std::size_t count)
    {
        const std::size_t size = count * sizeof(T);
        return static_cast<T*>(m_arena ? m_arena->takeRoom(size) : ::operator new(size));
    }
    void deallocate(T* room, std::size_t count)
    {
        if (m_arena)
            m_arena->giveRoom(room, count * sizeof(T));
        else
            ::operator delete(room);
    }
    NodeArena* arena() const { return m_arena; }
    friend bool operator==(const RoomAllocator&, const RoomAllocator&) = default;

private:
    NodeArena* m_arena = nullptr;
};

} // namespace bl5
