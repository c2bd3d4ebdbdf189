/*
 * Compresses and decompresses .xz data by driving one liblzma coder over two fixed buffers. Both
 * entry points set up the coder in a state object that releases it on every exit, then run the
 * same pump loop, which reads, codes and writes in turn. A liblzma code that means failure becomes
 * an exception carrying the code and its text.
 */
#include "ulvo_lzma.h"

#include "ulvo_storageerror.h"
#include "ulvo_stream.h"
#include "ulvo_stringarg.h"

#include <lzma.h>

#include <algorithm>
#include <array>

namespace ulvo
{
namespace
{

constexpr std::size_t kBufferSize = 4096;

// liblzma needs LZMA_STREAM_INIT before the first setup call, and lzma_end frees the coder even
// when an exception unwinds. Two copies would free the same internal state, so copying is deleted.
class LzmaState
{
public:
    LzmaState() = default;
    LzmaState(const LzmaState&) = delete;
    LzmaState& operator=(const LzmaState&) = delete;
    ~LzmaState() { lzma_end(&m_stream); }

    lzma_stream* get() { return &m_stream; }

private:
    lzma_stream m_stream = LZMA_STREAM_INIT;
};

[[noreturn]] void raise(lzma_ret code)
{
    throw LzmaException(translate("LZMA Error: %0").arg(lzmaErrorText(code)), code);
}

void check(lzma_ret code)
{
    if (code != LZMA_OK)
        raise(code);
}

// Feeds the source through the coder into the destination until the coder ends the stream.
void pump(lzma_stream& coder, TStream& source, TStream& destination)
{
    std::array<std::uint8_t, kBufferSize> input;
    std::array<std::uint8_t, kBufferSize> output;
    lzma_action action = LZMA_RUN;
    coder.next_out = output.data();
    coder.avail_out = output.size();
    lzma_ret result = LZMA_OK;
    do
    {
        // Input is refilled only once drained, since next_in points into the buffer. A 10000-byte
        // source arrives as 4096, 4096 and 1808 bytes; the third read switches to LZMA_FINISH,
        // which then stays set.
        if (coder.avail_in == 0 && action == LZMA_RUN)
        {
            const std::int64_t left = source.size() - source.position();
            if (left > 0)
            {
                const auto count = static_cast<std::size_t>(std::min<std::int64_t>(left, kBufferSize));
                source.read(input.data(), static_cast<std::int64_t>(count));
                coder.next_in = input.data();
                coder.avail_in = count;
            }
            // Also when the source was empty from the start, so that an empty input still ends.
            if (source.position() >= source.size())
                action = LZMA_FINISH;
        }
        result = lzma_code(&coder, action);
        if (coder.avail_out == 0 || result == LZMA_STREAM_END)
        {
            destination.write(output.data(), static_cast<std::int64_t>(output.size() - coder.avail_out));
            coder.next_out = output.data();
            coder.avail_out = output.size();
        }
    } while (result == LZMA_OK);
    // Truncated input ends here: with nothing left to feed it, the decoder reports LZMA_BUF_ERROR.
    if (result != LZMA_STREAM_END)
        raise(result);
}

} // namespace

String lzmaErrorText(int code)
{
    static const char* const texts[] = {
        "Operation completed successfully",       "End of stream was reached",
        "Input stream has no integrity check",    "Cannot calculate the integrity check",
        "Integrity check type is now available",  "Cannot allocate memory",
        "Memory usage limit was reached",         "File format not recognized",
        "Invalid or unsupported options",         "Data is corrupt",
        "No progress is possible (buffer error)", "Programming error",
    };
    // The table is indexed by the lzma_ret value, so 7 gives "File format not recognized" and 12
    // is already outside.
    if (code < 0 || code >= static_cast<int>(std::size(texts)))
        return "Unknown Error";
    return texts[code];
}

void LzmaCompressor::compress(TStream& source, TStream& destination) const
{
    LzmaState state;
    check(lzma_easy_encoder(state.get(), m_preset, LZMA_CHECK_CRC64));
    pump(*state.get(), source, destination);
}

void lzmaDecompress(TStream& source, TStream& destination)
{
    LzmaState state;
    // With LZMA_CONCATENATED the decoder goes on after the first stream and reports
    // LZMA_STREAM_END only once pump passes LZMA_FINISH.
    check(lzma_stream_decoder(state.get(), kLzmaMemoryLimit, LZMA_CONCATENATED));
    pump(*state.get(), source, destination);
}

} // namespace ulvo
