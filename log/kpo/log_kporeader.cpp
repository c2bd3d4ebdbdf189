/*
 * Builds one channel definition per stream of an opened log and flattens the outputs of these
 * definitions into the published channel list. Definitions are made first, since publishing walks
 * them by number, and that number later leads a published channel back to its stream. The channel
 * list and the list of stream numbers grow together and have to keep equal lengths. A stream gets
 * a fixed rate where its position records show that time equals sample index.
 */
#include "log_kporeader.h"

#include <limits>

namespace ryn
{

namespace
{

// Sample i of the stream lies at byte i × R with tick i: records start at 0, ascend and keep time
// equal to their sample index.
bool kpoBlocksFollowTheIndex(const KpoReaderStream& stream)
{
    const std::uint64_t r = stream.recordSize();
    const std::vector<KpoPositionRecord>& records = stream.header().records;
    if (r == 0 || records.empty() || records.front().position != 0)
        return false;
    for (std::size_t k = 0; k < records.size(); ++k)
    {
        const KpoPositionRecord& record = records[k];
        // With records of 8 bytes, a block at byte 800 must carry time 100. Time 101 there would
        // mean a gap, which index arithmetic cannot express.
        if (record.position % r != 0 || record.time != record.position / r ||
            (k > 0 && record.position <= records[k - 1].position))
            return false;
    }
    return true;
}

} // namespace

RynKpoReader::~RynKpoReader()
{
    close();
}

LogRate RynKpoReader::streamRate(KpoReaderStream& stream)
{
    const LogRate variable(LogRate::Kind::Variable, ulvo::Rational(1, 1));
    if (!stream.isFixedRate() || !stream.header().hasWholeMicrosecondTick() ||
        !kpoBlocksFollowTheIndex(stream))
        return variable;
    const std::uint64_t period = stream.periodMicroseconds();
    // The period has to fit a signed 32-bit count, at most 2147483647 microseconds or about 35.8
    // minutes.
    if (period == 0 || period > std::uint64_t(std::numeric_limits<std::int32_t>::max()))
        return variable;
    return LogRate::fromMicroseconds(static_cast<std::int64_t>(period));
}

bool RynKpoReader::open(const ulvo::String& path)
{
    // Emptied before the file is tried, so a failed open leaves no channels of an earlier log.
    m_streamDefinitions.clear();
    m_channels.clear();
    m_channelStreams.clear();
    if (!m_file.open(path))
        return false;
    defineStreamChannels();
    publishChannels();
    return true;
}

void RynKpoReader::close()
{
    m_channels.clear();
    m_channelStreams.clear();
    m_streamDefinitions.clear();
    m_file.close();
}

KpoReaderStream* RynKpoReader::streamForChannel(std::uint64_t index, const KpoFile& file) const
{
    if (index >= m_channelStreams.size() || m_channelStreams[index] >= file.streams().size())
        return nullptr;
    return file.streams()[m_channelStreams[index]].get();
}

void RynKpoReader::defineStreamChannels()
{
    for (const std::unique_ptr<KpoReaderStream>& stream : m_file.streams())
    {
        const KpoStreamHeader& header = stream->header();
        LogChannelInfo::Ptr definition = LogChannelInfo::create();
        definition->setRawType(static_cast<std::int32_t>(header.valueType));
        definition->setSampleCount(header.sampleCount);
        // An empty description is no document and publishes nothing.
        if (!header.description.empty())
            definition->loadFromText(header.description);
        // The description's reading leaves a variable rate; the stream's own rate goes on top.
        definition->logRate = streamRate(*stream);
        // Set again after the description was read, so that the stream's own count is the one that
        // stands.
        definition->setSampleCount(header.sampleCount);
        m_streamDefinitions.push_back(std::move(definition));
    }
}

void RynKpoReader::publishChannels()
{
    for (std::uint32_t number = 0; number < m_streamDefinitions.size(); ++number)
    {
        const LogChannelInfo::Ptr& definition = m_streamDefinitions[number];
        for (const LogChannelInfo::Ptr& output : definition->derived())
        {
            // Raw type 0 counts as none given; type, size and format are then taken together.
            if (output->rawType() == 0)
            {
                output->setRawType(definition->rawType());
                output->setRawSize(definition->rawSize());
                output->sampleFormat = definition->sampleFormat;
            }
            // An output with a fixed rate of its own keeps it.
            if (definition->logRate.kind() == LogRate::Kind::Fixed &&
                output->logRate.kind() != LogRate::Kind::Fixed)
                output->logRate = definition->logRate;
            m_channels.push_back(output);
            m_channelStreams.push_back(number);
        }
    }
}

} // namespace ryn
