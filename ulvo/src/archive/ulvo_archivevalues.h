#pragma once
// Helpers that serialisation code builds around an archive.
#include "ulvo_archive.h"
#include "ulvo_guarded.h"
#include "ulvo_variant.h"

#include <cstdint>
#include <type_traits>

class wxWindow;

namespace ulvo
{

using ArchiveChildIterator = Archive::ChildIterator;

// Keeps the enclosing window or guarded object on the archive's context stack while nested
// objects serialise, so that they can find it (a view its project, a new window its parent).
class ArchiveContextScope
{
public:
    // A toolkit window goes on the stack as a window, any other guarded object as such.
    template<class T>
    requires std::is_base_of_v<wxWindow, T> || std::is_base_of_v<GuardedObject, T>
    ArchiveContextScope(Archive& archive, T* object) : ArchiveContextScope(archive, entryFor(object))
    {
    }
    // Pops the entry only while it is still the top one.
    ~ArchiveContextScope();
    ArchiveContextScope(const ArchiveContextScope&) = delete;
    ArchiveContextScope& operator=(const ArchiveContextScope&) = delete;

private:
    ArchiveContextScope(Archive& archive, Variant entry);

    template<class T>
    static Variant entryFor(T* object)
    {
        if constexpr (std::is_base_of_v<wxWindow, T>)
            return Variant(Variant::Handle{reinterpret_cast<std::uintptr_t>(static_cast<wxWindow*>(object))});
        else
            return Variant(
                Variant::Address{reinterpret_cast<std::uintptr_t>(static_cast<GuardedObject*>(object))});
    }

    Archive& m_archive;
    Variant m_entry;
};

} // namespace ulvo
