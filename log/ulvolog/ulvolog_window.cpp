#include "ulvolog_window.h"

#include <algorithm>

namespace ryn
{

namespace
{

// Windows a reader keeps between operations: every stream of a view's traces, read block by
// block in turn, keeps its window; past that the least recently read go.
constexpr std::size_t kUlvoWindowsKept = 64;

thread_local UlvoLogWindows* t_windows = nullptr;

} // namespace

void UlvoLogWindow::settle()
{
    if (!ahead)
        return;
    std::unique_lock lock(ahead->mutex);
    ahead->done.wait(lock, [this] { return !ahead->pending; });
}

UlvoLogWindows::Scope::Scope(UlvoLogWindows& windows) : m_outer(t_windows)
{
    t_windows = &windows;
}

UlvoLogWindows::Scope::~Scope()
{
    t_windows = m_outer;
}

UlvoLogWindows* UlvoLogWindows::current()
{
    return t_windows;
}

UlvoLogWindow& UlvoLogWindows::of(const UlvoLogDataBlock& block)
{
    auto found = m_windows.find(&block);
    if (found == m_windows.end())
        found = m_windows.emplace(&block, Kept{std::make_unique<UlvoLogWindow>(), m_operation}).first;
    else if (found->second.lastOperation != m_operation)
        found->second.lastOperation = m_operation;
    return *found->second.window;
}

void UlvoLogWindows::beginOperation()
{
    ++m_operation;
    if (m_windows.size() <= kUlvoWindowsKept)
        return;
    std::vector<std::uint64_t> ages;
    ages.reserve(m_windows.size());
    for (const auto& [block, kept] : m_windows)
        ages.push_back(kept.lastOperation);
    // Down to three quarters, so that the next few new streams do not sort again.
    const std::size_t keep = kUlvoWindowsKept * 3 / 4;
    std::nth_element(ages.begin(), ages.end() - keep, ages.end());
    const std::uint64_t oldestKept = *(ages.end() - keep);
    std::erase_if(m_windows, [&](const auto& entry) { return entry.second.lastOperation < oldestKept; });
}

} // namespace ryn
