/*
 * Fills one block of samples per input channel, taking what it can from one pass over each log
 * source. read settles how an input is read, lets readers fill some columns at once and queues the
 * others, which it then groups by source for readFromSource. Those columns come out raw, with the
 * number of raw samples and the reader's transform noted per input, and finish later scales just
 * that stretch. So finish has to follow a successful read, once per sample, before the values are
 * used.
 */
#include "maths_columnread.h"

#include "maths_channellink.h"

#include "log_channelsamplereader.h"
#include "log_datasource.h"

#include <algorithm>

namespace ryn
{

MathColumnRead::MathColumnRead(MathChannelLink& link, std::vector<MathValue> channels,
                               const std::vector<bool>& exactBits)
    : m_link(link)
{
    m_inputs.resize(channels.size());
    for (std::size_t k = 0; k < channels.size(); ++k)
    {
        m_inputs[k].reference = channels[k];
        // A channel beyond the end of exactBits counts as exact: with three channels and exactBits
        // {false}, only channel 0 may skip an identity transform.
        m_inputs[k].exactBits = k >= exactBits.size() || exactBits[k];
    }
}

void MathColumnRead::decide(Input& input, ChannelSampleReader& reader)
{
    input.reader = &reader;
    // Cleared before the channel test, so that a reader without a channel goes through
    // readChannelReals.
    input.column.reset();
    const LogChannelPtr& channel = reader.channel();
    if (!channel)
        return;
    input.revision = channel->changeCounter();
    // Deciding resets the reader to the definition in force; its transform stays as it was.
    const double multiplier = reader.multiplier();
    const double offset = reader.offset();
    input.column = sourceColumnOf(reader);
    reader.setLinearTransform(multiplier, offset);
    // The plan does not keep the log's source alive: each read asks the channel for it.
    if (input.column)
        input.column->source.reset();
}

bool MathColumnRead::read(std::int64_t first, std::int64_t count, double* const* out)
{
    m_columnsRead = 0;
    if (first < 0)
        return false;
    m_pending.clear();
    for (std::size_t k = 0; k < m_inputs.size(); ++k)
    {
        Input& input = m_inputs[k];
        input.untransformed = 0;
        ChannelSampleReader* reader = m_link.indexedReader(input.reference);
        if (!reader)
            return false;
        const LogChannelPtr& channel = reader->channel();
        if (reader != input.reader || (channel && channel->changeCounter() != input.revision))
            decide(input, *reader);
        // Past the end the reader's own answer holds.
        if (input.column.has_value() && static_cast<std::uint64_t>(first + count) <= reader->sampleCount())
            m_pending.push_back(k);
        else if (!m_link.readChannelReals(input.reference, first, count, out[k]))
            return false;
    }
    // The front input sets the source of a round and the others are compacted in place: pending 0,
    // 1, 2, 3 from sources A, B, A, B gives batch 0, 2 and leaves 1, 3.
    while (!m_pending.empty())
    {
        const LogDataSourcePtr source = m_inputs[m_pending.front()].reader->channel()->getSource();
        m_batch.clear();
        auto rest = m_pending.begin();
        for (const std::size_t k : m_pending)
        {
            if (m_inputs[k].reader->channel()->getSource() == source)
                m_batch.push_back(k);
            else
                *rest++ = k;
        }
        m_pending.erase(rest, m_pending.end());
        // Without a source the readers fill the batch; untransformed stays 0, so finish leaves
        // those columns alone.
        if (source)
            readFromSource(*source, static_cast<std::uint64_t>(first), static_cast<std::uint64_t>(count),
                           out);
        else
            for (const std::size_t k : m_batch)
                m_link.readChannelReals(m_inputs[k].reference, first, count, out[k]);
    }
    return true;
}

void MathColumnRead::readFromSource(LogDataSource& source, std::uint64_t first, std::uint64_t count,
                                    double* const* out)
{
    m_columns.clear();
    for (const std::size_t k : m_batch)
        m_columns.push_back(m_inputs[k].column->column(out[k]));
    std::uint64_t n = 0;
    {
        // The lock spans only the source's own read; it is released before the readers are called
        // below.
        SourceReadLock guard(source);
        n = std::min(source.readRealColumns(m_columns, first, count, ColumnReadHelpers::Allowed), count);
    }
    m_columnsRead += m_batch.size();
    for (const std::size_t k : m_batch)
    {
        Input& input = m_inputs[k];
        // With count 256 and n 200, finish scales samples 0 to 199, while 200 to 255 come from the
        // reader already transformed.
        input.untransformed = static_cast<std::int64_t>(n);
        input.multiplier = input.reader->multiplier();
        input.offset = input.reader->offset();
        // What the source no longer has, the reader answers as it would.
        if (n < count)
            m_link.readChannelReals(input.reference, static_cast<std::int64_t>(first + n),
                                    static_cast<std::int64_t>(count - n), out[k] + n);
    }
}

void MathColumnRead::finish(std::int64_t from, std::int64_t count, double* const* out) const
{
    for (std::size_t k = 0; k < m_inputs.size(); ++k)
    {
        const Input& input = m_inputs[k];
        if (!input.exactBits && input.multiplier == 1.0 && input.offset == 0.0)
            continue;
        // From 128 with count 128 and 200 raw samples, the loops cover 128 to 199; with no raw
        // samples they do nothing.
        const std::int64_t end = std::min(from + count, input.untransformed);
        double* column = out[k];
        // As a reader's copy of its real blocks computes it.
        const double multiplier = input.multiplier;
        for (std::int64_t i = from; i < end; ++i)
            column[i] *= multiplier;
        // Adding 0.0 would turn -0.0 into 0.0, so a zero offset is skipped.
        if (const double offset = input.offset; offset != 0.0)
            for (std::int64_t i = from; i < end; ++i)
                column[i] += offset;
    }
}

} // namespace ryn
