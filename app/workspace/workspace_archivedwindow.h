#pragma once
// A window that is no view but still has a state of its own that layouts keep.

namespace ulvo
{
class Archive;
}

class IArchivedWindow
{
public:
    virtual ~IArchivedWindow() = default;
    // Direction-neutral: saves or reads by the archive's direction.
    virtual void serialize(ulvo::Archive& archive) = 0;
};
