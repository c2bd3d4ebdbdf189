/*
 * Compresses a memory block into a growing buffer through a fixed-size chunk. Input is first
 * consumed without flushing, then the stream is finished, and each chunk that fills up is appended
 * on the way.
 */
#include "ulvo_deflate.h"

#include <zlib.h>

#include <memory>

namespace ulvo
{
namespace
{

constexpr uInt kChunk = 0x20000;

struct DeflateEnd
{
    void operator()(z_stream* stream) const { deflateEnd(stream); }
};

// One deflate step; a full chunk goes to `out` so that the next step has room again.
int step(z_stream& stream, int flush, unsigned char* chunk, cbuffer<unsigned char>& out)
{
    const int result = deflate(&stream, flush);
    if (stream.avail_out == 0)
    {
        out.append(chunk, chunk + kChunk);
        stream.next_out = chunk;
        stream.avail_out = kChunk;
    }
    return result;
}

} // namespace

bool deflateToBuffer(const void* data, int size, cbuffer<unsigned char>& out)
{
    out.resize(0);
    if (size < 0 || (size > 0 && data == nullptr))
        return false;
    z_stream stream{};
    if (deflateInit(&stream, 9) != Z_OK)
        return false;
    // Owns only zlib's internal state, as the stream itself is on the stack; it is set up after
    // deflateInit succeeds, and each later return releases that state.
    const std::unique_ptr<z_stream, DeflateEnd> end(&stream);
    const auto chunk = std::make_unique_for_overwrite<unsigned char[]>(kChunk);
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = chunk.get();
    stream.avail_out = kChunk;
    while (stream.avail_in > 0)
    {
        if (step(stream, Z_NO_FLUSH, chunk.get(), out) != Z_OK)
            return false;
    }
    int result = Z_OK;
    // Z_OK here means that more output is pending. Empty input skips the loop above and still gets
    // a complete stream.
    while (result == Z_OK)
        result = step(stream, Z_FINISH, chunk.get(), out);
    if (result != Z_STREAM_END)
        return false;
    // Appends the partly filled last chunk; if it was exactly full, step has already emptied it
    // and this adds nothing.
    out.append(chunk.get(), chunk.get() + (kChunk - stream.avail_out));
    return true;
}

} // namespace ulvo
