#pragma once
// Reading mapped file memory safely: when the file shrinks under a view, touching the lost pages
// raises SIGBUS. Inside a guarded read on this thread such a fault becomes EReadError; faults
// anywhere else reach the handler that was installed before (the crash reporter) or end the
// process as they would have.
#include "ulvo_stream.h"

#include <cstddef>

namespace ulvo
{

// Runs `read(context)`; false when it touched a lost page of [begin, begin + length). The read
// must not own anything with a destructor: a fault leaves it without unwinding.
bool runMappedRead(const void* begin, std::size_t length, void (*read)(void* context), void* context);

// Runs `read(context)` over a mapping in which a lost page of [begin, begin + length) reads as
// zeros instead of faulting, so the read may own and unwind anything; false when a page was lost.
// The pages put in stay mapped until the caller unmaps the range.
bool runMappedReadFillingLostPages(const void* begin, std::size_t length, void (*read)(void* context),
                                   void* context);

// Runs `read()` as above; a lost page throws EReadError "Failed to read from stream: End of
// stream".
template<class Read>
void readMapped(const void* begin, std::size_t length, Read& read)
{
    if (!runMappedRead(
            begin, length, [](void* context) { (*static_cast<Read*>(context))(); }, &read))
        throw EReadError("Failed to read from stream: End of stream", kErrorHandleEof);
}

} // namespace ulvo
