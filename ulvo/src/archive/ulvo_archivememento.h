#pragma once
// A memento is itself a complete archive that stands on one place of a document and outlives the
// archive that made it: it can replay that place into another archive, be cloned, or give the
// whole document as text.
#include "ulvo_archive.h"
#include "ulvo_refcount.h"

namespace ulvo
{

class ArchiveMemento : public Archive, public RCObject
{
public:
    // Writes the content of the current node into `target`; the memento does not move.
    virtual void replayInto(Archive& target) = 0;
    // An independent memento at the same place.
    virtual RCPtr<ArchiveMemento> clone() = 0;
    virtual String toString() = 0;

protected:
    using Archive::Archive;
    // The settings of another archive; streams are shared as an archive copy shares them.
    explicit ArchiveMemento(const Archive& settings) : Archive(settings) {}
};

} // namespace ulvo
