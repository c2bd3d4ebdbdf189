#include "a2l_near_ptr.h"

#include <mutex>
#include <unordered_map>

namespace A2L::near_ptr_detail
{
namespace
{

struct NearPtrFarTable
{
    std::mutex mutex;
    std::unordered_map<const void*, void*> targets;
};

// Never destroyed: links of static objects may go after every other static.
NearPtrFarTable& nearPtrFarTable()
{
    static auto* table = new NearPtrFarTable();
    return *table;
}

} // namespace

void remember(const void* field, void* target)
{
    NearPtrFarTable& table = nearPtrFarTable();
    std::lock_guard lock(table.mutex);
    table.targets[field] = target;
}

void* recall(const void* field)
{
    NearPtrFarTable& table = nearPtrFarTable();
    std::lock_guard lock(table.mutex);
    return table.targets.at(field);
}

void forget(const void* field) noexcept
{
    NearPtrFarTable& table = nearPtrFarTable();
    std::lock_guard lock(table.mutex);
    table.targets.erase(field);
}

} // namespace A2L::near_ptr_detail
