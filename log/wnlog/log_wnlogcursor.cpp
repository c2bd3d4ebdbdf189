#include "log_wnlogcursor.h"

#include "log_sampleblock.h"
#include "log_wnlogfile.h"
#include "log_wnlogheader.h"

#include "ulvo_mappedread.h"
#include "ulvo_vectorwidth.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <emmintrin.h>
#include <immintrin.h>
#include <unistd.h>
#include <utility>
#include <xmmintrin.h>

namespace ryn
{

namespace
{

std::uint64_t wnlogPageSize()
{
    static const auto size = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

struct WnlogPageTouch
{
    const std::uint8_t* at;

    void run() const
    {
        const volatile std::uint8_t byte = *at;
        (void)byte;
    }
};

template<bool kSwap>
std::uint32_t loadWnlogWord(const std::uint8_t* at)
{
    std::uint32_t word;
    std::memcpy(&word, at, sizeof word);
    if constexpr (kSwap)
        word = wnlogByteSwap(word);
    return word;
}

// Counts a cursor among those inside a long column read while it lives.
class StreamingCount
{
public:
    explicit StreamingCount(std::atomic<std::uint32_t>& count) : m_count(count)
    {
        m_count.fetch_add(1, std::memory_order_relaxed);
    }
    ~StreamingCount() { m_count.fetch_sub(1, std::memory_order_relaxed); }
    StreamingCount(const StreamingCount&) = delete;
    StreamingCount& operator=(const StreamingCount&) = delete;

private:
    std::atomic<std::uint32_t>& m_count;
};

struct WnlogTimeRead
{
    const WnlogFile* file;
    const std::uint8_t* record;
    std::int64_t time;

    void operator()() { time = file->timeOfRecordBuffer(record); }
};

// Float words as doubles, exactly.
void wnlogFloatsAsDoublesOf(const std::uint32_t* __restrict words, std::uint64_t n, double* __restrict out)
{
    for (std::uint64_t i = 0; i < n; ++i)
        out[i] = double(std::bit_cast<float>(words[i]));
}

// The same, four words a step where the processor has AVX2.
__attribute__((target("avx2"))) void wnlogFloatsAsDoublesWide(const std::uint32_t* __restrict words,
                                                              std::uint64_t n, double* __restrict out)
{
    wnlogFloatsAsDoublesOf(words, n, out);
}

// Kept words a page ahead of which the helpers' words are fetched: the core's own fetching starts
// again at every page.
constexpr std::uint64_t kKeptAheadBytes = 4096;

// As wnlogFloatsAsDoublesWide, fetching a line from `fetch` on for every 16 words.
__attribute__((target("avx2"))) void wnlogFloatsAsDoublesFetching(const std::uint32_t* words, std::uint64_t n,
                                                                  double* out, const char* fetch)
{
    std::uint64_t i = 0;
    for (; i + 16 <= n; i += 16, fetch += 64)
    {
        _mm_prefetch(fetch, _MM_HINT_T0);
        for (std::uint64_t k = i; k < i + 16; k += 4)
            _mm256_storeu_pd(out + k,
                             _mm256_cvtps_pd(_mm_loadu_ps(reinterpret_cast<const float*>(words + k))));
    }
    wnlogFloatsAsDoublesOf(words + i, n - i, out + i);
}

void wnlogFloatsAsDoubles(const std::uint32_t* words, std::uint64_t n, double* out)
{
    if (ulvo::wideVectorsAllowed())
        wnlogFloatsAsDoublesWide(words, n, out);
    else
        wnlogFloatsAsDoublesOf(words, n, out);
}

// Kept words as doubles, fetching from `fetch` on meanwhile when given.
void wnlogKeptFloatsAsDoubles(const std::uint32_t* words, std::uint64_t n, double* out, const char* fetch)
{
    if (fetch && ulvo::wideVectorsAllowed())
        wnlogFloatsAsDoublesFetching(words, n, out, fetch);
    else
        wnlogFloatsAsDoubles(words, n, out);
}

// Kept words copied as they are, fetching as wnlogFloatsAsDoublesFetching.
__attribute__((target("avx2"))) void wnlogWordsFetching(const std::uint32_t* words, std::uint64_t n,
                                                        std::uint8_t* out, const char* fetch)
{
    std::uint64_t i = 0;
    for (; i + 16 <= n; i += 16, fetch += 64)
    {
        _mm_prefetch(fetch, _MM_HINT_T0);
        for (std::uint64_t k = i; k < i + 16; k += 8)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * k),
                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + k)));
    }
    std::memcpy(out + 4 * i, words + i, 4 * (n - i));
}

void wnlogKeptWords(const std::uint32_t* words, std::uint64_t n, std::uint8_t* out, const char* fetch)
{
    if (fetch && ulvo::wideVectorsAllowed())
        wnlogWordsFetching(words, n, out, fetch);
    else
        std::memcpy(out, words, 4 * n);
}

} // namespace

// Copies one channel's words out of consecutive records. Owns nothing: a lost page of a shrunk
// file leaves it without unwinding.
struct WnlogWordCopy
{
    const std::uint8_t* records;
    std::uint64_t count;
    std::uint32_t recordSize;
    std::uint64_t wordOffset;
    std::uint64_t highOffset;
    std::uint64_t lowOffset;
    std::uint64_t timeBase;
    bool bigEndian;
    bool asFloat;
    PackedVar* values;
    double* reals;
    std::uint8_t* raw;
    std::int64_t* times;

    void operator()() const
    {
        if (bigEndian)
            run<true>();
        else
            run<false>();
    }

    template<bool kSwap>
    void run() const
    {
        // Locals: the stores below are bytes and could alias every field read through `this`.
        const std::uint8_t* record = records;
        const std::uint64_t n = count;
        const std::uint32_t step = recordSize;
        const std::uint64_t word = wordOffset;
        PackedVar* const out = reals ? nullptr : values;
        double* const realsOut = reals;
        std::uint8_t* const rawOut = raw;
        std::int64_t* const timesOut = times;
        if (realsOut && !timesOut)
        {
            for (std::uint64_t i = 0; i < n; ++i, record += step)
                realsOut[i] = double(std::bit_cast<float>(loadWnlogWord<kSwap>(record + word)));
            return;
        }
        if (out && asFloat && !rawOut && !timesOut)
        {
            for (std::uint64_t i = 0; i < n; ++i, record += step)
                out[i] = floatValue(loadWnlogWord<kSwap>(record + word));
            return;
        }
        const std::uint64_t high = highOffset;
        const std::uint64_t low = lowOffset;
        const std::uint64_t base = timeBase;
        for (std::uint64_t i = 0; i < n; ++i, record += step)
        {
            const std::uint32_t value = loadWnlogWord<kSwap>(record + word);
            if (realsOut)
                realsOut[i] = double(std::bit_cast<float>(value));
            else if (out)
                out[i] = asFloat ? floatValue(value) : PackedVar(ulvocom::Var::kU64, value);
            if (rawOut)
                std::memcpy(rawOut + 4 * i, &value, sizeof value);
            if (timesOut)
            {
                const std::uint64_t ticks = (std::uint64_t(loadWnlogWord<kSwap>(record + high)) << 32) |
                                            loadWnlogWord<kSwap>(record + low);
                timesOut[i] = static_cast<std::int64_t>(ticks * 100 - base);
            }
        }
    }

    static PackedVar floatValue(std::uint32_t word)
    {
        return PackedVar(ulvocom::Var::kDouble,
                         std::bit_cast<std::uint64_t>(double(std::bit_cast<float>(word))));
    }
};

// Copies the words of several channels (floats, or unsigned words) out of consecutive records as
// doubles, so each record is loaded from memory once for all of them. Owns nothing, as
// WnlogWordCopy.
struct WnlogColumnCopy
{
    const std::uint8_t* records;
    std::uint64_t count;
    std::uint32_t recordSize;
    bool bigEndian;
    const std::uint32_t* words;
    // Per column: 1 for floats, 0 for unsigned words.
    const std::uint8_t* floats;
    double* const* outs;
    std::size_t columns;
    // Where record 0 goes in each column.
    std::uint64_t outFirst = 0;

    void operator()() const
    {
        if (bigEndian)
            run<true>();
        else
            run<false>();
    }

    // Records are taken a tile at a time, small enough to stay in the first-level cache while
    // each column's words are copied out of it.
    static constexpr std::uint64_t kTile = 128;

    template<bool kSwap>
    void run() const
    {
        const std::uint64_t n = count;
        const std::size_t k = columns;
        for (std::uint64_t first = 0; first < n; first += kTile)
        {
            const std::uint64_t end = std::min(n, first + kTile);
            for (std::size_t c = 0; c < k;)
            {
                // Words side by side in the record go four records at a time.
                if (!kSwap && sideBySide(c, 4))
                {
                    copyWordGroup<4>(c, first, end);
                    c += 4;
                    continue;
                }
                if (!kSwap && sideBySide(c, 2))
                {
                    copyWordGroup<2>(c, first, end);
                    c += 2;
                    continue;
                }
                copyColumn<kSwap>(c, first, end);
                ++c;
            }
        }
    }

    bool sideBySide(std::size_t c, std::size_t width) const
    {
        if (c + width > columns)
            return false;
        for (std::size_t j = 1; j < width; ++j)
            if (words[c + j] != words[c] + 4 * j)
                return false;
        return true;
    }

    template<bool kSwap>
    void copyColumn(std::size_t c, std::uint64_t first, std::uint64_t end) const
    {
        const std::uint32_t step = recordSize;
        const std::uint8_t* word = records + first * step + words[c];
        double* const out = outs[c] + outFirst;
        if (floats[c])
            for (std::uint64_t i = first; i < end; ++i, word += step)
                out[i] = double(std::bit_cast<float>(loadWnlogWord<kSwap>(word)));
        else
            for (std::uint64_t i = first; i < end; ++i, word += step)
                out[i] = double(loadWnlogWord<kSwap>(word));
    }

    // Little-endian words of columns c to c + kWidth - 1 (four or two): the words of four
    // records are transposed into one vector of each column, whose words widen exactly as one at
    // a time would. Bit j of kFloatMask: column c + j holds floats.
    template<std::size_t kWidth, unsigned kFloatMask>
    void copyWords(std::size_t c, std::uint64_t first, std::uint64_t end) const
    {
        const std::uint32_t step = recordSize;
        const std::uint8_t* word = records + first * step + words[c];
        double* out[kWidth];
        for (std::size_t j = 0; j < kWidth; ++j)
            out[j] = outs[c + j] + outFirst;
        std::uint64_t i = first;
        for (; i + 4 <= end; i += 4, word += 4 * step)
        {
            __m128 column[4];
            if constexpr (kWidth == 4)
            {
                for (std::size_t r = 0; r < 4; ++r)
                    column[r] = _mm_loadu_ps(reinterpret_cast<const float*>(word + r * step));
                _MM_TRANSPOSE4_PS(column[0], column[1], column[2], column[3]);
            }
            else
            {
                __m128i row[4];
                for (std::size_t r = 0; r < 4; ++r)
                    row[r] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(word + r * step));
                const __m128i low = _mm_unpacklo_epi32(row[0], row[1]);
                const __m128i high = _mm_unpacklo_epi32(row[2], row[3]);
                column[0] = _mm_castsi128_ps(_mm_unpacklo_epi64(low, high));
                column[1] = _mm_castsi128_ps(_mm_unpackhi_epi64(low, high));
            }
            storeWnlogWidened<(kFloatMask & 1) != 0>(out[0] + i, column[0]);
            storeWnlogWidened<(kFloatMask & 2) != 0>(out[1] + i, column[1]);
            if constexpr (kWidth == 4)
            {
                storeWnlogWidened<(kFloatMask & 4) != 0>(out[2] + i, column[2]);
                storeWnlogWidened<(kFloatMask & 8) != 0>(out[3] + i, column[3]);
            }
        }
        copyTail(c, kWidth, i, end);
    }

    template<std::size_t kWidth, unsigned... kMasks>
    static constexpr auto wordCopies(std::integer_sequence<unsigned, kMasks...>)
    {
        return std::array{&WnlogColumnCopy::copyWords<kWidth, kMasks>...};
    }

    template<std::size_t kWidth>
    void copyWordGroup(std::size_t c, std::uint64_t first, std::uint64_t end) const
    {
        static constexpr auto kCopies =
            wordCopies<kWidth>(std::make_integer_sequence<unsigned, 1u << kWidth>());
        unsigned mask = 0;
        for (std::size_t j = 0; j < kWidth; ++j)
            mask |= floats[c + j] ? 1u << j : 0u;
        (this->*kCopies[mask])(c, first, end);
    }

    void copyTail(std::size_t c, std::size_t width, std::uint64_t from, std::uint64_t end) const
    {
        for (std::size_t j = 0; j < width; ++j)
        {
            const std::uint8_t* word = records + from * recordSize + words[c + j];
            double* const out = outs[c + j] + outFirst;
            for (std::uint64_t t = from; t < end; ++t, word += recordSize)
            {
                const std::uint32_t value = loadWnlogWord<false>(word);
                out[t] = floats[c + j] ? double(std::bit_cast<float>(value)) : double(value);
            }
        }
    }

    // Four words as doubles: floats widened, unsigned words through the exponent of 2^52, which
    // holds every 32-bit value exactly.
    template<bool kFloats>
    static void storeWnlogWidened(double* out, __m128 words)
    {
        if constexpr (kFloats)
        {
            _mm_storeu_pd(out, _mm_cvtps_pd(words));
            _mm_storeu_pd(out + 2, _mm_cvtps_pd(_mm_movehl_ps(words, words)));
        }
        else
        {
            const __m128i bits = _mm_castps_si128(words);
            const __m128i exponent = _mm_set1_epi32(0x43300000);
            const __m128d offset = _mm_set1_pd(4503599627370496.0);
            _mm_storeu_pd(out, _mm_sub_pd(_mm_castsi128_pd(_mm_unpacklo_epi32(bits, exponent)), offset));
            _mm_storeu_pd(out + 2, _mm_sub_pd(_mm_castsi128_pd(_mm_unpackhi_epi32(bits, exponent)), offset));
        }
    }
};

// Takes every channel's words out of consecutive records, each channel's side by side, in host
// order: one pass over the records for all channels. Owns nothing, as WnlogWordCopy.
struct WnlogChannelWordsCopy
{
    const std::uint8_t* records;
    std::uint64_t count;
    std::uint32_t recordSize;
    bool bigEndian;
    std::size_t channels;
    std::uint32_t* words;
    std::uint64_t stride;
    // Words stored past the caches, for a reader on another core: lines written here would
    // reach it slower than from memory. Needs the channels' words on 32-byte bounds.
    bool streamed = false;

    // Records a tile at a time, small enough to stay in the first-level cache while every
    // channel's words are taken out of it.
    static constexpr std::uint64_t kTile = 128;

    // How far ahead of the tile the first lines of each page are fetched: the core's own
    // fetching stops at the end of a page and starts again only once the loads there wait on
    // memory. 8 KiB measured faster than 4 or 16.
    static constexpr std::uint64_t kFetchAhead = 8 << 10;
    // Lines fetched at the start of each page: enough for the core to go on fetching the rest.
    static constexpr std::uintptr_t kFetchedAtPageStart = 256;

    void operator()() const
    {
        const bool wide = ulvo::wideVectorsAllowed();
        for (std::uint64_t first = 0; first < count; first += kTile)
        {
            const std::uint64_t end = std::min(count, first + kTile);
            fetchPageStarts(first, end);
            if (bigEndian || channels < 4)
            {
                copyOneByOne(first, end);
                continue;
            }
            // The last group overlaps the one before when the channels are not a multiple of
            // four: those words are written twice, alike.
            for (std::size_t c = 0; c < channels; c += 4)
                if (wide && streamed)
                    transposeWide<true>(std::min(c, channels - 4), first, end);
                else if (wide)
                    transposeWide<false>(std::min(c, channels - 4), first, end);
                else
                    transpose(std::min(c, channels - 4), first, end);
        }
    }

    // As transpose, eight records at a time: records r and r + 4 share a register, one in each
    // half, so that the transpose within each half leaves a channel's eight words in order.
    template<bool kStreamed>
    __attribute__((target("avx2"))) void transposeWide(std::size_t c, std::uint64_t first,
                                                       std::uint64_t end) const
    {
        const std::uint32_t step = recordSize;
        const std::array<std::uint32_t*, 4> out = outputsOf(c);
        const std::uint8_t* word = records + first * step + 4 * c;
        std::uint64_t i = first;
        for (; i + 8 <= end; i += 8, word += 8 * step)
        {
            __m256 row[4];
            for (std::size_t k = 0; k < 4; ++k)
                row[k] = _mm256_insertf128_ps(
                    _mm256_castps128_ps256(_mm_loadu_ps(reinterpret_cast<const float*>(word + k * step))),
                    _mm_loadu_ps(reinterpret_cast<const float*>(word + (k + 4) * step)), 1);
            const __m256d low01 = _mm256_castps_pd(_mm256_unpacklo_ps(row[0], row[1]));
            const __m256d high01 = _mm256_castps_pd(_mm256_unpackhi_ps(row[0], row[1]));
            const __m256d low23 = _mm256_castps_pd(_mm256_unpacklo_ps(row[2], row[3]));
            const __m256d high23 = _mm256_castps_pd(_mm256_unpackhi_ps(row[2], row[3]));
            store<kStreamed>(out[0] + i, _mm256_unpacklo_pd(low01, low23));
            store<kStreamed>(out[1] + i, _mm256_unpackhi_pd(low01, low23));
            store<kStreamed>(out[2] + i, _mm256_unpacklo_pd(high01, high23));
            store<kStreamed>(out[3] + i, _mm256_unpackhi_pd(high01, high23));
        }
        transpose(c, i, end);
    }

    template<bool kStreamed>
    __attribute__((target("avx2"))) static void store(std::uint32_t* at, __m256d words)
    {
        if constexpr (kStreamed)
            _mm256_stream_pd(reinterpret_cast<double*>(at), words);
        else
            _mm256_storeu_pd(reinterpret_cast<double*>(at), words);
    }

    // The starts of the pages kFetchAhead past records [first, end). A prefetch never faults,
    // past the view's end either.
    void fetchPageStarts(std::uint64_t first, std::uint64_t end) const
    {
        constexpr std::uintptr_t kPage = 4096;
        const auto from = reinterpret_cast<std::uintptr_t>(records + first * recordSize) + kFetchAhead;
        const std::uintptr_t to = from + (end - first) * recordSize;
        for (std::uintptr_t page = (from + kPage - 1) & ~(kPage - 1); page < to; page += kPage)
            for (std::uintptr_t line = page; line < page + kFetchedAtPageStart; line += 64)
                _mm_prefetch(reinterpret_cast<const char*>(line), _MM_HINT_T0);
    }

    // Where the words of channels c to c + 3 go.
    std::array<std::uint32_t*, 4> outputsOf(std::size_t c) const
    {
        return {words + c * stride, words + (c + 1) * stride, words + (c + 2) * stride,
                words + (c + 3) * stride};
    }

    // Little-endian words of channels c to c + 3, four records at a time.
    void transpose(std::size_t c, std::uint64_t first, std::uint64_t end) const
    {
        const std::uint32_t step = recordSize;
        const std::array<std::uint32_t*, 4> out = outputsOf(c);
        const std::uint8_t* word = records + first * step + 4 * c;
        std::uint64_t i = first;
        for (; i + 4 <= end; i += 4, word += 4 * step)
        {
            __m128 row[4];
            for (std::size_t k = 0; k < 4; ++k)
                row[k] = _mm_loadu_ps(reinterpret_cast<const float*>(word + k * step));
            _MM_TRANSPOSE4_PS(row[0], row[1], row[2], row[3]);
            for (std::size_t k = 0; k < 4; ++k)
                _mm_storeu_ps(reinterpret_cast<float*>(out[k] + i), row[k]);
        }
        for (; i < end; ++i, word += step)
            for (std::size_t k = 0; k < 4; ++k)
                out[k][i] = loadWnlogWord<false>(word + 4 * k);
    }

    void copyOneByOne(std::uint64_t first, std::uint64_t end) const
    {
        for (std::size_t c = 0; c < channels; ++c)
        {
            const std::uint8_t* word = records + first * recordSize + 4 * c;
            std::uint32_t* out = words + c * stride;
            for (std::uint64_t i = first; i < end; ++i, word += recordSize)
                out[i] = bigEndian ? loadWnlogWord<true>(word) : loadWnlogWord<false>(word);
        }
    }
};

namespace
{

// Every channel's words of records [first, first + count) of the whole view of the file's open
// `generation`, for a cursor on another thread: false when that open ended or a page is lost.
bool takeWordsOut(const WnlogFile& file, std::uint64_t generation, std::uint64_t first, std::uint64_t count,
                  std::uint32_t* words, std::uint64_t stride)
{
    return file.readWholeViewBeside(
        generation,
        [&](const std::uint8_t* view)
        {
            // Mapped here rather than by the cursor when it takes a late chunk out itself.
            const std::uint64_t from = file.dataStart() + first * file.recordSize();
            for (std::uint64_t span = WnlogViewSpans::spanOf(from);
                 span <= WnlogViewSpans::spanOf(from + count * file.recordSize() - 1); ++span)
                file.viewSpans().populate(span);
            WnlogChannelWordsCopy copy{
                view + from, count, file.recordSize(), file.bigEndian(), file.channelCount(), words,
                stride,      true};
            const bool read = ulvo::runMappedRead(
                view, file.fileSize(),
                [](void* context) { (*static_cast<const WnlogChannelWordsCopy*>(context))(); }, &copy);
            // The streamed words reach memory before the cursor is told they are there.
            _mm_sfence();
            return read;
        });
}

} // namespace

// Records read from the file into a buffer of their own, then their columns copied out: a long
// column read in pieces, run by the cursor and its helpers.
struct WnlogStreamPieces
{
    const WnlogFile* file;
    std::uint64_t offset;
    std::uint64_t records;
    std::uint64_t pieceRecords;
    // Each worker's buffer.
    std::vector<ulvo::PageMatchedBuffer>* buffers;
    WnlogColumnCopy copy;

    std::uint32_t count() const
    {
        return static_cast<std::uint32_t>((records + pieceRecords - 1) / pieceRecords);
    }

    void run(std::uint32_t piece, std::uint32_t worker) const
    {
        const std::uint32_t size = file->recordSize();
        const std::uint64_t first = piece * pieceRecords;
        const std::uint64_t n = std::min(pieceRecords, records - first);
        std::uint8_t* records = (*buffers)[worker].place(offset + first * size, n * size);
        // Read now, so the file held them: nothing to check after the copy.
        if (file->readAt(offset + first * size, records, n * size) < n * size)
            throw ulvo::EReadError("Failed to read from stream: End of stream", ulvo::kErrorHandleEof);
        file->noteRecordTimes((offset - file->dataStart()) / size + first, n, records);
        WnlogColumnCopy part = copy;
        part.records = records;
        part.count = n;
        part.outFirst = first;
        part();
    }

    static void runOn(void* pieces, std::uint32_t piece, std::uint32_t worker)
    {
        static_cast<const WnlogStreamPieces*>(pieces)->run(piece, worker);
    }
};

WnlogCursor::~WnlogCursor()
{
    releaseView();
}

void WnlogCursor::releaseView()
{
    m_wordsAhead.reset();
    m_keptAlone = 0;
    m_touchAhead.reset();
    leaveSpans();
    m_helpers.reset();
    m_streamEnd = 0;
    // The whole-file view belongs to the file.
    if (m_mappedView && m_mappedView != m_file->wholeView())
        m_file->unmapView(m_mappedView, m_generation);
    m_mappedView = nullptr;
    m_view = nullptr;
    m_viewOffset = 0;
    m_viewLength = 0;
    releaseWatch();
    m_bufferOffset = 0;
    m_bufferLength = 0;
    m_wordsCount = 0;
    m_lastLongRead = ~std::uint64_t(0);
}

void WnlogCursor::releaseWatch()
{
    if (m_watch)
        m_file->unmapView(m_watch, m_generation);
    m_watch = nullptr;
    m_watchOffset = 0;
}

void WnlogCursor::bind(WnlogFile& file)
{
    if (m_file == &file && m_generation == file.generation())
        return;
    releaseView();
    m_file = &file;
    m_generation = file.generation();
    m_dataSpan = file.fileSize() - file.dataStart();
    const std::uint64_t most = std::min(m_dataSpan, kMaxWindow);
    const std::uint64_t size = file.recordSize();
    const std::uint64_t whole = size == 0 ? 0 : most - most % size;
    m_windowSize = static_cast<std::uint32_t>(whole != 0 ? whole : size);
    m_time = file.endTime();
    m_index = file.recordCount();
    m_timeKnown = true;
    if (file.wholeView())
    {
        m_mappedView = file.wholeView();
        m_view = m_mappedView;
        m_viewLength = file.fileSize();
    }
}

bool WnlogCursor::viewHolds(std::uint64_t offset) const
{
    return m_view && offset >= m_viewOffset && offset - m_viewOffset + m_file->recordSize() <= m_viewLength;
}

bool WnlogCursor::seek(std::uint64_t index)
{
    if (!m_file || index >= m_file->recordCount())
    {
        m_index = m_file ? m_file->recordCount() : 0;
        m_time = m_file ? m_file->endTime() : 0;
        m_timeKnown = true;
        return false;
    }
    // Plots ask for the times of the records a pass over the file noted: no page or read then.
    if (m_file->notedTime(index, m_time))
    {
        m_index = index;
        m_timeKnown = true;
        return true;
    }
    const std::uint64_t offset = m_file->dataStart() + index * m_file->recordSize();
    if (m_file->wholeView() && !m_file->viewSpans().populated(WnlogViewSpans::spanOf(offset)))
    {
        // A page nobody mapped would fault in under the page table lock, which every thread
        // seeking the same records (one per trace of a view) waits on: the two words cost less
        // read from the file.
        m_time = m_file->timeOfRecord(index);
        m_index = index;
        m_timeKnown = true;
        return true;
    }
    if (!viewHolds(offset))
        moveView(offset);
    m_time = readRecordTime(m_view + (offset - m_viewOffset));
    m_index = index;
    m_timeKnown = true;
    return true;
}

void WnlogCursor::moveView(std::uint64_t offset)
{
    const std::uint64_t fileSize = m_file->fileSize();
    std::uint64_t start = offset;
    if (offset + m_windowSize > fileSize)
        start = fileSize - m_windowSize;
    const std::uint64_t aligned = start - start % m_file->allocationGranularity();
    const std::uint64_t length = m_windowSize + (start - aligned);
    const std::uint8_t* previous = m_mappedView;
    m_mappedView = nullptr;
    m_view = nullptr;
    // The buffer may still hold records of the fallback window it was.
    m_bufferLength = 0;
    m_mappedView = m_file->mapView(previous, aligned, length);
    if (!m_mappedView)
    {
        readWindow(start, offset);
        return;
    }
    m_view = m_mappedView;
    m_viewOffset = aligned;
    m_viewLength = length;
}

void WnlogCursor::readWindow(std::uint64_t start, std::uint64_t offset)
{
    m_viewOffset = start;
    m_viewLength = m_file->readAt(start, m_buffer.place(start, m_windowSize), m_windowSize);
    m_view = m_buffer.data();
    m_bufferOffset = m_viewOffset;
    m_bufferLength = m_viewLength;
    if (!viewHolds(offset))
    {
        m_view = nullptr;
        throw ulvo::EReadError("Failed to read from stream: End of stream", ulvo::kErrorHandleEof);
    }
}

void WnlogCursor::readGuarded(const std::uint8_t* end, auto& read) const
{
    if (!m_mappedView)
    {
        read();
        return;
    }
    ulvo::readMapped(m_view, m_viewLength, read);
    // The tail of the last page of a shrunk file reads as zeros rather than faulting.
    if (!mappedInFile(static_cast<std::uint64_t>(end - m_view)))
        throw ulvo::EReadError("Failed to read from stream: End of stream", ulvo::kErrorHandleEof);
}

bool WnlogCursor::mappedInFile(std::uint64_t end) const
{
    // A page of the view that can be touched lies, at least in part, inside the file, so the
    // file still holds every byte before it, without a call to the system.
    const std::uint64_t page = (end + wnlogPageSize() - 1) / wnlogPageSize() * wnlogPageSize();
    if (page < m_viewLength)
    {
        WnlogPageTouch touch{m_view + page};
        if (ulvo::runMappedRead(
                m_view, m_viewLength, [](void* context) { static_cast<WnlogPageTouch*>(context)->run(); },
                &touch))
            return true;
    }
    return m_file->currentSize() >= m_viewOffset + end;
}

std::int64_t WnlogCursor::readRecordTime(const std::uint8_t* record) const
{
    WnlogTimeRead read{m_file, record, 0};
    readGuarded(record + m_file->recordSize(), read);
    return read.time;
}

std::uint64_t WnlogCursor::readSamples(std::uint64_t channel, SampleBlock& block)
{
    if (!m_file || m_index >= m_file->recordCount() || channel >= m_file->channelCount())
        return 0;
    const bool asFloat = block.layout().decodeRawType == 0;
    const bool withRaw = !asFloat && block.stride() == 4 && !block.rawBytes.empty();
    // Floats need no decoding, so they go straight into the doubles when the caller wants those.
    const bool toReals = asFloat && block.wantsReals();
    // Words that are decoded later need no packed copy in the real form.
    const bool rawOnly = withRaw && block.wantsReals();
    std::uint64_t capacity = block.count;
    if (toReals)
        capacity = std::min<std::uint64_t>(capacity, block.reals.size());
    else if (!block.values.empty())
        capacity = std::min<std::uint64_t>(capacity, block.values.size());
    if (!block.times.empty())
        capacity = std::min<std::uint64_t>(capacity, block.times.size());
    if (withRaw)
        capacity = std::min<std::uint64_t>(capacity, block.rawBytes.size() / 4);
    const std::uint32_t size = m_file->recordSize();
    std::uint64_t done = 0;
    while (done < capacity && m_index < m_file->recordCount())
    {
        const std::uint64_t offset = m_file->dataStart() + m_index * size;
        const std::uint64_t left = std::min(capacity - done, m_file->recordCount() - m_index);
        WnlogWordCopy copy{nullptr,
                           0,
                           size,
                           4 * channel,
                           m_file->timeHighOffset(),
                           m_file->timeLowOffset(),
                           static_cast<std::uint64_t>(m_file->timeBase()),
                           m_file->bigEndian(),
                           asFloat,
                           block.values.empty() || rawOnly ? nullptr : block.values.data() + done,
                           toReals ? block.reals.data() + done : nullptr,
                           withRaw ? block.rawBytes.data() + 4 * done : nullptr,
                           block.times.empty() ? nullptr : block.times.data() + done};
        std::uint64_t n = block.times.empty() ? copyChannelWords(channel, left, copy) : 0;
        if (n == 0)
        {
            if (left * size >= kBufferedRead)
                m_lastLongRead = m_index;
            n = copyRecords(offset, left, copy);
        }
        done += n;
        m_index += n;
    }
    standAt(m_index);
    if (toReals)
        block.realsFilled = true;
    return done;
}

std::uint64_t WnlogCursor::copyChannelWords(std::uint64_t channel, std::uint64_t records,
                                            const WnlogWordCopy& copy)
{
    if (m_index < m_wordsFirst || m_index - m_wordsFirst >= m_wordsCount)
    {
        // Only callers stepping through the channels of the same records gain from taking every
        // channel out of them: one that reads another channel of the records the last long read
        // started at, and goes on from there. One channel read along the file reads its words
        // alone.
        const bool stepping =
            m_index == m_lastLongRead || (m_wordsCount != 0 && m_index == m_wordsFirst + m_wordsCount);
        m_wordsCount = 0;
        if (!m_file->wholeView() || !stepping || records * m_file->recordSize() < kBufferedRead)
            return 0;
        keepChannelWords(records);
        if (m_wordsCount == 0)
            return 0;
    }
    const std::uint64_t at = m_index - m_wordsFirst;
    const std::uint64_t n = std::min(records, m_wordsCount - at);
    const std::uint32_t* words = m_keptWords + channel * m_wordsStride + at;
    const std::uint64_t end = m_file->dataStart() + (m_index + n) * m_file->recordSize();
    // The helpers' words are in memory: fetched a page ahead. Those the cursor took out itself
    // are in its cache, and its core would wait on the records of the next take-out: each channel
    // fetches a slice of them meanwhile.
    const char* fetch = m_wordsAheadKept
                            ? reinterpret_cast<const char*>(words) + kKeptAheadBytes
                            : reinterpret_cast<const char*>(m_view + (end - m_viewOffset)) + 4 * n * channel;
    if (copy.reals)
        wnlogKeptFloatsAsDoubles(words, n, copy.reals, fetch);
    else if (copy.values)
        for (std::uint64_t i = 0; i < n; ++i)
            copy.values[i] =
                copy.asFloat ? WnlogWordCopy::floatValue(words[i]) : PackedVar(ulvocom::Var::kU64, words[i]);
    if (copy.raw)
        wnlogKeptWords(words, n, copy.raw, fetch);
    // Words kept before the file shrank may be lost from it since.
    if (!mappedInFile(end - m_viewOffset))
        throw ulvo::EReadError("Failed to read from stream: End of stream", ulvo::kErrorHandleEof);
    return n;
}

void WnlogCursor::keepChannelWords(std::uint64_t records)
{
    const std::size_t channels = m_file->channelCount();
    const std::uint64_t offset = m_file->dataStart() + m_index * m_file->recordSize();
    if (!m_touchAhead)
        m_touchAhead = std::make_unique<WnlogTouchAhead>(*m_file, m_generation);
    m_touchAhead->readingAt(offset);
    m_wordsCount = 0;
    m_wordsStride = std::max<std::uint64_t>(4, kChannelWordsBytes / (4 * channels)) & ~std::uint64_t(3);
    records = std::min(records, m_wordsStride);
    if (keepWordsAhead(records))
        return;
    m_channelWords.resize(channels * m_wordsStride);
    m_keptWords = m_channelWords.data();
    m_wordsAheadKept = false;
    WnlogChannelWordsCopy copy{
        nullptr,      0, m_file->recordSize(), m_file->bigEndian(), channels, m_channelWords.data(),
        m_wordsStride};
    m_wordsCount = copyRecords(offset, records, copy);
    m_wordsFirst = m_index;
}

bool WnlogCursor::keepWordsAhead(std::uint64_t& records)
{
    // Beside other readers the cores are theirs.
    const bool alone = m_file->steppingCursors().load(std::memory_order_relaxed) <= 1 &&
                       m_file->streamingCursors().load(std::memory_order_relaxed) == 0;
    m_keptAlone = alone ? std::min(m_keptAlone + 1, kWordsAheadAfter) : 0;
    if (!alone || m_keptAlone < kWordsAheadAfter)
        return false;
    if (!m_wordsAhead)
    {
        m_wordsAhead = std::make_unique<WnlogWordsAhead>(
            [file = m_file, generation = m_generation](std::uint64_t first, std::uint64_t count,
                                                       std::uint32_t* words, std::uint64_t stride)
            { return takeWordsOut(*file, generation, first, count, words, stride); },
            m_file->channelCount(), m_file->recordCount(), m_index, records, kWordsAheadHelpers);
        return false;
    }
    const std::uint32_t* words = m_wordsAhead->take(m_index);
    // The chunks' bounds stay those the helpers take out.
    records = std::min(m_wordsAhead->chunk(), m_file->recordCount() - m_index);
    if (!words)
        return false;
    const std::uint64_t offset = m_file->dataStart() + m_index * m_file->recordSize();
    // The helpers brought the pages in as they read them.
    holdSpans(offset, offset + records * m_file->recordSize(), false);
    leaveOldSpans();
    m_keptWords = words;
    m_wordsAheadKept = true;
    m_wordsStride = m_wordsAhead->stride();
    m_wordsCount = records;
    m_wordsFirst = m_index;
    return true;
}

std::uint64_t WnlogCursor::readColumns(std::span<const RealColumn> columns, std::uint64_t count,
                                       ColumnReadHelpers helpers)
{
    if (!m_file || m_index >= m_file->recordCount())
        return 0;
    m_columnWords.clear();
    m_columnFloats.clear();
    for (const RealColumn& column : columns)
    {
        if (column.channelIndex >= m_file->channelCount())
            return 0;
        m_columnWords.push_back(static_cast<std::uint32_t>(4 * column.channelIndex));
        m_columnFloats.push_back(column.decodeRawType == 0 ? 1 : 0);
    }
    m_columnOuts.resize(columns.size());
    const std::uint32_t size = m_file->recordSize();
    const StreamingCount streaming(m_file->streamingCursors());
    std::uint64_t done = 0;
    while (done < count && m_index < m_file->recordCount())
    {
        const std::uint64_t offset = m_file->dataStart() + m_index * size;
        const std::uint64_t left = std::min(count - done, m_file->recordCount() - m_index);
        for (std::size_t c = 0; c < columns.size(); ++c)
            m_columnOuts[c] = columns[c].out + done;
        WnlogColumnCopy copy{nullptr,
                             0,
                             size,
                             m_file->bigEndian(),
                             m_columnWords.data(),
                             m_columnFloats.data(),
                             m_columnOuts.data(),
                             columns.size()};
        const std::uint64_t n = left * size >= kBufferedRead ? streamRecords(offset, left, copy, helpers)
                                                             : copyRecords(offset, left, copy);
        done += n;
        m_index += n;
    }
    standAt(m_index);
    return done;
}

template<class Copy>
std::uint64_t WnlogCursor::copyRecords(std::uint64_t offset, std::uint64_t records, Copy& copy)
{
    const std::uint32_t size = m_file->recordSize();
    // Long reads copy from the file's bytes read into the buffer: the system's copy streams them
    // into the cache, where the strided loads of every channel find them, while the same loads
    // from mapped pages wait on memory, and mapping pages costs more than copying them. Short
    // reads stay on the view and touch only their pages.
    if (!m_file->wholeView() && !bufferHolds(offset, size) && records * size >= kBufferedRead)
        fillBuffer(offset);
    if (!bufferHolds(offset, size))
    {
        if (!viewHolds(offset))
            moveView(offset);
        if (m_mappedView)
        {
            copy.records = m_view + (offset - m_viewOffset);
            copy.count = std::min(records, (m_viewOffset + m_viewLength - offset) / size);
            if (m_file->wholeView())
                holdSpans(offset, offset + copy.count * size, copy.count * size >= kBufferedRead);
            readGuarded(copy.records + copy.count * size, copy);
            if (m_file->wholeView())
                leaveOldSpans();
            return copy.count;
        }
    }
    if (!bufferHolds(offset, size))
        throw ulvo::EReadError("Failed to read from stream: End of stream", ulvo::kErrorHandleEof);
    copy.records = m_buffer.data() + (offset - m_bufferOffset);
    copy.count = std::min(records, (m_bufferOffset + m_bufferLength - offset) / size);
    copy();
    // A buffer read before the file shrank still holds the lost records.
    if (!bufferInFile(offset + copy.count * size))
        throw ulvo::EReadError("Failed to read from stream: End of stream", ulvo::kErrorHandleEof);
    return copy.count;
}

std::uint64_t WnlogCursor::streamRecords(std::uint64_t offset, std::uint64_t records, WnlogColumnCopy& copy,
                                         ColumnReadHelpers helpers)
{
    // Every column of a record is wanted, so copying the records costs less than mapping their
    // pages and giving them back, and the copy leaves them in the cache for the columns. From
    // the second long read in a row on, helpers share each.
    const std::uint32_t size = m_file->recordSize();
    const std::uint64_t n = std::min(records, std::max<std::uint64_t>(1, kStreamBytes / size));
    // Cursors reading side by side already keep the cores busy: a helper would only be woken.
    const bool shared = helpers == ColumnReadHelpers::Allowed && n * size >= 2 * kBufferedRead &&
                        m_file->streamingCursors().load(std::memory_order_relaxed) == 1;
    if (shared && !m_helpers && m_streamEnd == offset && offset != 0)
        m_helpers = std::make_unique<WnlogReadHelpers>(kStreamHelpers);
    m_streams.resize(m_helpers ? m_helpers->helperCount() + 1 : 1);
    WnlogStreamPieces pieces{m_file, offset, n, n, &m_streams, copy};
    if (shared && m_helpers)
    {
        // As many pieces as workers: smaller ones leave workers waiting for the last more often.
        const std::uint32_t workers = m_helpers->helperCount() + 1;
        pieces.pieceRecords = (n + workers - 1) / workers;
        m_helpers->runPieces(&WnlogStreamPieces::runOn, &pieces, pieces.count());
    }
    else
    {
        pieces.run(0, 0);
    }
    m_streamEnd = offset + n * size;
    return n;
}

void WnlogCursor::holdSpans(std::uint64_t from, std::uint64_t to, bool populate)
{
    if (from >= to)
        return;
    const WnlogViewSpans& spans = m_file->viewSpans();
    for (std::uint64_t span = WnlogViewSpans::spanOf(from); span <= WnlogViewSpans::spanOf(to - 1); ++span)
    {
        const auto held = std::find(m_heldSpans.begin(), m_heldSpans.end(), span);
        if (held == m_heldSpans.end())
            spans.enter(span);
        else
            m_heldSpans.erase(held);
        m_heldSpans.push_back(span);
        if (populate)
            spans.populate(span);
    }
}

void WnlogCursor::leaveOldSpans()
{
    if (m_heldSpans.size() <= kHeldSpans)
        return;
    const auto old = m_heldSpans.end() - kHeldSpans;
    // Giving pages back takes the cursor's thread as long as reading them: a helper does it.
    for (auto span = m_heldSpans.begin(); span != old; ++span)
        if (m_touchAhead)
            m_touchAhead->leave(*span);
        else
            m_file->viewSpans().leave(*span);
    m_heldSpans.erase(m_heldSpans.begin(), old);
}

void WnlogCursor::leaveSpans()
{
    // Spans of an earlier open went with its view.
    if (m_file && m_generation == m_file->generation())
        for (const std::uint64_t span : m_heldSpans)
            m_file->viewSpans().leave(span);
    m_heldSpans.clear();
}

bool WnlogCursor::bufferHolds(std::uint64_t offset, std::uint64_t length) const
{
    return offset >= m_bufferOffset && offset - m_bufferOffset + length <= m_bufferLength;
}

void WnlogCursor::fillBuffer(std::uint64_t offset)
{
    const std::uint64_t fileSize = m_file->fileSize();
    const std::uint64_t granularity = m_file->allocationGranularity();
    // Ending on a view boundary lets the page there keep watch over the file's size.
    std::uint64_t end = std::min(fileSize, (offset + m_windowSize) / granularity * granularity);
    if (end < offset + m_file->recordSize())
        end = std::min(fileSize, offset + m_windowSize);
    releaseWatch();
    // A fallback view lives in the buffer: refilling it leaves that view with other bytes.
    if (!m_mappedView)
    {
        m_view = nullptr;
        m_viewLength = 0;
    }
    m_bufferOffset = offset;
    m_bufferLength = m_file->readAt(offset, m_buffer.place(offset, m_windowSize), end - offset);
    if (!bufferHolds(offset, m_file->recordSize()))
    {
        m_bufferLength = 0;
        throw ulvo::EReadError("Failed to read from stream: End of stream", ulvo::kErrorHandleEof);
    }
    if (end % granularity == 0 && end + wnlogPageSize() <= fileSize)
    {
        m_watch = m_file->mapView(nullptr, end, wnlogPageSize());
        m_watchOffset = end;
    }
}

bool WnlogCursor::bufferInFile(std::uint64_t end) const
{
    // A mapped page that can be touched lies, at least in part, inside the file, so the file
    // still holds every byte before it, without a call to the system.
    if (m_watch && end <= m_watchOffset)
    {
        WnlogPageTouch touch{m_watch};
        if (ulvo::runMappedRead(
                m_watch, 1, [](void* context) { static_cast<WnlogPageTouch*>(context)->run(); }, &touch))
            return true;
    }
    return m_file->currentSize() >= end;
}

void WnlogCursor::standAt(std::uint64_t index)
{
    if (index >= m_file->recordCount())
    {
        seek(index);
        return;
    }
    // The next record is not read until someone needs it: it may lie beyond a shrunk file's end.
    m_index = index;
    m_timeKnown = false;
}

void WnlogCursor::findTime(std::int64_t time)
{
    if (!m_file)
        return;
    // Past the end the current time is the end time, which is also the last record's.
    if (m_timeKnown && time == m_time && m_index < m_file->recordCount())
        return;
    if (!m_timeKnown)
        seek(m_file->recordCount());
    if (m_file->recordCount() <= 1)
    {
        seek(0);
        return;
    }
    if (findAtEnds(time))
        return;
    std::uint64_t first = 0;
    std::uint64_t last = m_file->recordCount();
    if (!m_file->timeIndex().empty())
        rangeFromIndex(time, first, last);
    else if (time < m_time)
        last = m_index;
    else
        first = m_index;
    lowerBound(time, first, last);
}

bool WnlogCursor::findAtEnds(std::int64_t time)
{
    // A plot of the whole log asks for its first and last times: as record times do not fall,
    // those are known without the time index, which costs thousands of reads to build.
    const std::uint64_t last = m_file->recordCount() - 1;
    if (time > m_file->endTime())
    {
        seek(last + 1);
        return true;
    }
    if (time == m_file->endTime() && m_file->timeOfRecord(last - 1) < time)
    {
        seek(last);
        return true;
    }
    // Times count from the first record's.
    if (time <= 0)
    {
        seek(0);
        return true;
    }
    return false;
}

void WnlogCursor::rangeFromIndex(std::int64_t time, std::uint64_t& first, std::uint64_t& last) const
{
    const std::vector<std::int64_t>& entries = m_file->timeIndex();
    const std::uint64_t stride = m_file->timeIndexStride();
    const std::uint64_t count = entries.size();
    const std::uint64_t current = std::min(m_index / stride, count - 1);
    const std::uint64_t from = time < m_time ? 0 : current;
    const std::uint64_t to = time < m_time ? std::min(count, m_index / stride + 1) : count;
    const auto found = std::lower_bound(entries.begin() + from, entries.begin() + to, time);
    // Entries before `found` are earlier than `time`; the record at `found` (searched or not) is
    // the current one or later, so the answer lies within the two strides around it.
    const auto j = static_cast<std::uint64_t>(found - entries.begin());
    if (j == count)
    {
        first = stride * (count - 1);
        last = m_file->recordCount();
        return;
    }
    first = j == 0 ? 0 : stride * (j - 1);
    last = std::min(first + 2 * stride, m_file->recordCount());
}

void WnlogCursor::lowerBound(std::int64_t time, std::uint64_t first, std::uint64_t last)
{
    std::uint64_t n = last - first;
    std::uint64_t o = 0;
    while (n > 0)
    {
        const std::uint64_t h = n / 2;
        seek(first + o + h);
        if (m_time < time)
        {
            o += h + 1;
            n -= h + 1;
        }
        else
        {
            n = h;
        }
    }
    seek(first + o);
    if (time < m_time && o > 0)
        seek(first + o - 1);
}

} // namespace ryn
