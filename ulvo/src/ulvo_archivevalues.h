#pragma once
// Helpers that serialisation code builds around an archive.
#include "ulvo_archive.h"

namespace ulvo
{

using ArchiveChildIterator = Archive::ChildIterator;

} // namespace ulvo
