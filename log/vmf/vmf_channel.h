#pragma once
// The channel objects of a VMF document: sources with their raw sample data, the time sources of
// variable-rate sources, and the outputs users see.
#include "log_channelinfo.h"

#include "brindle5/brindle5.h"
#include "ulvo_rational.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace ryn::vmf
{

// (item type, index) steps from the root down; the root itself is not a step.
using ItemPath = std::vector<std::pair<std::uint16_t, std::int32_t>>;

ItemPath itemPath(BL5_Item item);
// Null when a step is missing.
BL5_Item resolvePath(BL5_Session session, const ItemPath& path);

class Source;
class Output;
class TimeSource;

class Channel
{
public:
    explicit Channel(LogChannelInfo::Ptr definition) : info(std::move(definition)) {}
    virtual ~Channel() = default;
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    virtual Source* asSource() { return nullptr; }
    virtual Output* asOutput() { return nullptr; }
    virtual TimeSource* asTimeSource() { return nullptr; }
    // The source carrying this channel's samples.
    virtual Source* dataSource() = 0;
    virtual BL5_Item item(BL5_Session session) const = 0;

    LogChannelInfo::Ptr info;
};

class Source : public Channel
{
public:
    using Channel::Channel;

    Source* asSource() override { return this; }
    Source* dataSource() override { return this; }
    BL5_Item item(BL5_Session session) const override { return resolvePath(session, path); }

    bool hasData() const { return data != nullptr || handle != nullptr; }
    std::uint32_t sampleSize() const { return info->rawSize(); }
    std::uint64_t sampleCount() const;
    // Stored bytes from memory, the owned buffer, a stream or the document; zeros without data.
    // Throws ulvo::Exception when the storage library refuses the read.
    void readBytes(BL5_Stream stream, std::uint64_t offset, void* destination, std::size_t size) const;
    void readSamples(std::uint64_t first, std::uint64_t count, std::vector<std::uint8_t>& buffer) const;
    // A streamed value into the owned buffer; false when it cannot be read.
    bool loadData();
    void releaseData();
    bool dataInBuffer() const { return !buffer.empty() && data == buffer.data(); }

    ItemPath path;
    std::int32_t dataBookmark = -1;
    std::int32_t rateBookmark = -1;
    const std::uint8_t* data = nullptr;
    std::uint64_t length = 0;
    BL5_Session session = nullptr;
    BL5_Value handle = nullptr;
    std::vector<std::uint8_t> buffer;
    ulvo::Rational startTime{0, 1};
    std::shared_ptr<TimeSource> timeSource;
    // Value 1010 of the rate item: 8-bit samples by default.
    std::uint8_t eightBitMark = 0;
    std::uint16_t itemType = 100;
};

class TimeSource : public Channel
{
public:
    explicit TimeSource(LogChannelInfo::Ptr definition);

    TimeSource* asTimeSource() override { return this; }
    Source* dataSource() override { return raw.get(); }
    BL5_Item item(BL5_Session session) const override { return resolvePath(session, path); }

    std::uint64_t sampleCount() const { return raw && raw->sampleSize() ? raw->sampleCount() : 0; }
    // Nanoseconds of `count` stamps from `first`; throws "TimeSource: Invalid sample size".
    void readTimes(BL5_Stream stream, std::uint64_t first, std::uint64_t count, std::int64_t* out) const;
    std::int64_t timeOfIndex(BL5_Stream stream, std::uint64_t index) const;
    // The sample at or just before the time (0 before the first); false without samples.
    bool indexOfTime(BL5_Stream stream, std::int64_t time, std::uint64_t& index) const;

    ItemPath path;
    ulvo::Rational scale{1, 1};
    ulvo::Rational offset{0, 1};
    // The map in nanoseconds per raw unit and nanoseconds.
    ulvo::Rational scaleNs{1000000000, 1};
    ulvo::Rational offsetNs{0, 1};
    std::shared_ptr<Source> raw;
    std::uint32_t rawSize = 0;
    std::uint32_t indexType = 0;
};

class Output : public Channel
{
public:
    using Channel::Channel;

    Output* asOutput() override { return this; }
    // Resolved once through the base chain and cached.
    Source* dataSource() override;
    BL5_Item item(BL5_Session session) const override;
    void forgetDataSource() { m_resolved = false; }

    std::shared_ptr<Channel> base;
    // Scaled by a lookup table stored in its own item: it reads no other channel.
    bool standalone = false;

private:
    Source* m_dataSource = nullptr;
    bool m_resolved = false;
};

using SourcePtr = std::shared_ptr<Source>;
using OutputPtr = std::shared_ptr<Output>;
using TimeSourcePtr = std::shared_ptr<TimeSource>;

} // namespace ryn::vmf
