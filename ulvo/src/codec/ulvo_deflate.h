#pragma once
// A whole buffer as one zlib stream (zlib header and Adler-32 trailer) at level 9.
#include "ulvo_cbuffer.h"

namespace ulvo
{

// Replaces the contents of `out`; false when zlib cannot be set up or the stream does not end
// (callers report "Compressor failure").
bool deflateToBuffer(const void* data, int size, cbuffer<unsigned char>& out);

} // namespace ulvo
