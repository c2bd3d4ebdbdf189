/*
 * Deals a stream of interleaved two-byte samples out to the channels they belong to, swapping the
 * bytes of each on the way. A cycle holds one sample per entry, and a channel may own several
 * entries of it. The tables built by reset map entries to channels and back, and deal relies on
 * them, so reset comes first. Each deal takes room at the tail of every channel's store, moves the
 * write pointers in m_out through a head, a middle of whole blocks and a rest, then commits what
 * was written. The cursor belongs to the caller and carries an unfinished cycle from one call to
 * the next.
 */
#include "legacy_channel.h"
#include "ulvo_wordtranspose.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ryn::legacy
{

namespace
{

// Copies through memcpy because neither pointer need be aligned; bytes 12 34 come out as 34 12 on
// any host.
void legacySwapSample(const std::uint8_t* from, std::uint8_t* to)
{
    std::uint16_t word;
    std::memcpy(&word, from, 2);
    word = static_cast<std::uint16_t>(word << 8 | word >> 8);
    std::memcpy(to, &word, 2);
}

} // namespace

// Every entry must also be in `distinct`: the index found is used unchecked.
void LegacySampleDealer::reset(const std::vector<LegacyChannel*>& distinct,
                               const std::vector<LegacyChannel*>& entries)
{
    m_channels = distinct;
    m_entries.assign(distinct.size(), {});
    m_channelOf.clear();
    for (std::size_t e = 0; e < entries.size(); ++e)
    {
        const auto channel = static_cast<std::size_t>(
            std::find(distinct.begin(), distinct.end(), entries[e]) - distinct.begin());
        // Entries are visited in rising order, so each list is sorted, which the binary search in
        // dealChannel needs.
        m_entries[channel].push_back(e);
        m_channelOf.push_back(channel);
    }
    m_onlyEntry.clear();
    for (const std::size_t channel : m_channelOf)
        m_onlyEntry.push_back(m_entries[channel].size() == 1);
    m_entryCount = entries.size();
    m_out.assign(distinct.size(), nullptr);
    m_first.assign(distinct.size(), nullptr);
}

// Returns the cycles completed, counting one begun by an earlier call. The cursor must be below
// the entry count on entry and is left so. With 10 entries, cursor 4 and 200 samples, end is 204:
// 20 cycles are complete and the cursor is 4 again.
std::size_t LegacySampleDealer::deal(const std::uint8_t* bytes, std::size_t count, std::size_t& cursor)
{
    if (count == 0 || m_entryCount == 0)
        return 0;
    const std::size_t stride = m_entryCount;
    const std::size_t end = cursor + count;
    // The extra cycle covers a remainder that meets all of a channel's entries once more: 7
    // samples from cursor 2 of 3 give entry 2 three samples, 7 / 3 + 1.
    for (std::size_t d = 0; d < m_channels.size(); ++d)
        m_first[d] = m_out[d] = m_channels[d]->store().tail(2 * m_entries[d].size() * (count / stride + 1));
    // The rest of the cycle the cursor stands in, whole groups of eight cycles, what is left.
    const std::size_t headEnd = std::min(cursor == 0 ? 0 : stride, end);
    // Below eight entries the overlapping tile of dealBlocks would start before the cycle, so
    // everything goes in turn.
    const std::size_t blocks = stride >= 8 ? (end - headEnd) / (8 * stride) : 0;
    const std::size_t blocksEnd = headEnd + blocks * 8 * stride;
    dealInTurn(bytes, cursor, cursor, headEnd);
    if (blocks)
    {
        // Advances only channels with a single entry; those with several must interleave their
        // entries cycle by cycle, so dealChannel follows for them over the same range.
        dealBlocks(bytes, cursor, headEnd, blocksEnd, m_out);
        for (std::size_t d = 0; d < m_channels.size(); ++d)
            if (m_entries[d].size() > 1)
                m_out[d] = dealChannel(d, bytes, cursor, headEnd, blocksEnd, m_out[d]);
    }
    dealInTurn(bytes, cursor, blocksEnd, end);
    for (std::size_t d = 0; d < m_channels.size(); ++d)
        m_channels[d]->store().commit(static_cast<std::size_t>(m_out[d] - m_first[d]));
    cursor = end % stride;
    return end / stride;
}

void LegacySampleDealer::dealInTurn(const std::uint8_t* bytes, std::size_t from0, std::size_t from,
                                    std::size_t end)
{
    std::size_t entry = from % m_entryCount;
    for (std::size_t at = from; at < end; ++at)
    {
        std::uint8_t*& to = m_out[m_channelOf[entry]];
        legacySwapSample(bytes + 2 * (at - from0), to);
        to += 2;
        if (++entry == m_entryCount)
            entry = 0;
    }
}

std::uint8_t* LegacySampleDealer::dealChannel(std::size_t channel, const std::uint8_t* bytes,
                                              std::size_t from0, std::size_t from, std::size_t end,
                                              std::uint8_t* out) const
{
    const std::size_t stride = m_entryCount;
    const std::vector<std::size_t>& own = m_entries[channel];
    // Positions counted from the start of the cycle `from` stands in; `bytes` holds `from0` on.
    const std::size_t base = from - from % stride;
    const std::size_t at0 = from - base;
    const std::size_t stop = end - base;
    const auto sample = [&](std::size_t at) { return bytes + 2 * (base + at - from0); };
    if (own.size() == 1)
    {
        for (std::size_t at = own[0] < at0 ? own[0] + stride : own[0]; at < stop; at += stride, out += 2)
            legacySwapSample(sample(at), out);
        return out;
    }
    auto next = std::lower_bound(own.begin(), own.end(), at0);
    // Ends only by the return inside, so the channel must own an entry. Entries 1 and 4 of 10 give
    // positions 1, 4, 11, 14.
    for (std::size_t offset = 0;; offset += stride, next = own.begin())
        for (; next != own.end(); ++next, out += 2)
        {
            const std::size_t at = offset + *next;
            if (at >= stop)
                return out;
            legacySwapSample(sample(at), out);
        }
}

void LegacySampleDealer::dealBlocks(const std::uint8_t* bytes, std::size_t from0, std::size_t from,
                                    std::size_t end, std::vector<std::uint8_t*>& out) const
{
    const std::size_t stride = m_entryCount;
    std::uint8_t** const outs = out.data();
    const std::size_t* const channelOf = m_channelOf.data();
    const std::uint8_t* const only = m_onlyEntry.data();
    for (std::size_t block = from; block < end; block += 8 * stride)
    {
        // Row r, the block's cycle r, starts at rows + 2 * r * stride.
        const std::uint8_t* rows = bytes + 2 * (block - from0);
#if defined(__SSE2__)
        // Eight entries at a time, and a last eight overlapping them for the rest of the cycle.
        const std::size_t whole = stride / 8 * 8;
        const std::size_t tiles = whole / 8 + (whole < stride ? 1 : 0);
        for (std::size_t tile = 0; tile < tiles; ++tile)
        {
            const std::size_t e0 = 8 * tile < whole ? 8 * tile : stride - 8;
            // Columns already dealt by the tile before are skipped, or their samples would be
            // stored twice. With 10 entries the second tile starts at 2 and takes columns 6 and 7,
            // entries 8 and 9.
            const std::size_t first = 8 * tile < whole ? 0 : whole - e0;
            __m128i words[8];
            for (std::size_t r = 0; r < 8; ++r)
                words[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + 2 * (r * stride + e0)));
            // Turns eight rows of one cycle each into eight columns of one entry each, so a single
            // store writes eight successive samples of a channel.
            ulvo::transposeWords8x8(words);
#pragma GCC unroll 8
            for (std::size_t j = 0; j < 8; ++j)
                if (j >= first && only[e0 + j])
                {
                    std::uint8_t*& to = outs[channelOf[e0 + j]];
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                                     _mm_or_si128(_mm_slli_epi16(words[j], 8), _mm_srli_epi16(words[j], 8)));
                    to += 16;
                }
        }
#else
        for (std::size_t e = 0; e < stride; ++e)
            if (only[e])
            {
                std::uint8_t*& to = outs[channelOf[e]];
                for (std::size_t r = 0; r < 8; ++r, to += 2)
                    legacySwapSample(rows + 2 * (r * stride + e), to);
            }
#endif
    }
}

} // namespace ryn::legacy
