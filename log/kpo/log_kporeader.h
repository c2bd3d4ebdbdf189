#pragma once
// Opens a KPO log and turns it into channel definitions: one per channel stream, and the flat
// list of the outputs they publish, each read through its stream.
#include "log_kpofile.h"

#include "log_channelinfo.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ryn
{

class RynKpoReader
{
public:
    RynKpoReader() = default;
    virtual ~RynKpoReader();
    RynKpoReader(const RynKpoReader&) = delete;
    RynKpoReader& operator=(const RynKpoReader&) = delete;

    // False when the file cannot be read as a KPO log; ulvo::Exception for unsupported headers
    // and malformed channel descriptions.
    bool open(const ulvo::String& path);
    void close();

    const std::vector<LogChannelInfo::Ptr>& channels() const { return m_channels; }
    const std::vector<LogChannelInfo::Ptr>& streamDefinitions() const { return m_streamDefinitions; }
    // The stream that serves published channel `index`; null outside the list.
    KpoReaderStream* streamForChannel(std::uint64_t index) const { return streamForChannel(index, m_file); }
    // The same in another open of this file.
    KpoReaderStream* streamForChannel(std::uint64_t index, const KpoFile& file) const;
    // The channel stream number of published channel `index`.
    std::uint32_t streamNumberOfChannel(std::uint64_t index) const { return m_channelStreams.at(index); }
    KpoFile& file() { return m_file; }
    const KpoFile& file() const { return m_file; }

    // The rate a stream's definition carries: fixed only when the index arithmetic of a fixed
    // rate gives every sample's exact time, otherwise variable, with times read from the stream.
    static LogRate streamRate(KpoReaderStream& stream);

private:
    void defineStreamChannels();
    void publishChannels();

    KpoFile m_file;
    std::vector<LogChannelInfo::Ptr> m_streamDefinitions;
    std::vector<LogChannelInfo::Ptr> m_channels;
    // Channel stream number of each published channel.
    std::vector<std::uint32_t> m_channelStreams;
};

} // namespace ryn
