#include "ulvo_threadexit.h"

#include "ulvo_logging.h"

#include <exception>
#include <mutex>
#include <utility>
#include <vector>

namespace ulvo::thread
{

struct HookList
{
    struct Entry
    {
        HookId id;
        std::function<void()> onStart;
        std::function<void()> onExit;
    };
    std::vector<Entry> list;
};

namespace
{

struct Registry
{
    std::mutex mutex;
    HookId lastId = 0;
    // Replaced, never changed, so a running thread's snapshot stays valid.
    std::shared_ptr<const HookList> entries = std::make_shared<HookList>();
};

// Never destroyed: threads that nobody stops, such as the animation clock's, may still start or
// end while the process exits.
Registry& registry()
{
    static Registry* const instance = new Registry;
    return *instance;
}

void runGuarded(const std::function<void()>& hook, std::string_view where) noexcept
{
    if (!hook)
        return;
    try
    {
        hook();
    }
    catch (...)
    {
        logCurrentException(where);
    }
}

} // namespace

HookId addHooks(std::function<void()> onStart, std::function<void()> onExit)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto entries = std::make_shared<HookList>(*r.entries);
    entries->list.push_back({++r.lastId, std::move(onStart), std::move(onExit)});
    r.entries = std::move(entries);
    return r.lastId;
}

void removeHooks(HookId id)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto entries = std::make_shared<HookList>(*r.entries);
    std::erase_if(entries->list, [id](const auto& entry) { return entry.id == id; });
    r.entries = std::move(entries);
}

HookScope::HookScope()
{
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        hooks_ = r.entries;
    }
    for (const auto& entry : hooks_->list)
        runGuarded(entry.onStart, "Thread start hook: ");
}

HookScope::~HookScope()
{
    for (auto entry = hooks_->list.rbegin(); entry != hooks_->list.rend(); ++entry)
        runGuarded(entry->onExit, "Thread exit hook: ");
}

void logCurrentException(std::string_view where) noexcept
{
    logging::Logger* log = logging::logger();
    if (!log)
        return;
    try
    {
        try
        {
            throw;
        }
        catch (const std::exception& e)
        {
            log->write(logging::Level::Error, where, e.what());
        }
        catch (...)
        {
            log->write(logging::Level::Error, where, "unknown exception");
        }
    }
    catch (...)
    {
        // Nothing more can be done when even the log fails.
    }
}

} // namespace ulvo::thread
