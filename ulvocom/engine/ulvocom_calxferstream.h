#pragma once
// The calibration image as a transfer stream: the definition's regions walked in order, each as
// its body and then its reserved tail.
#include "ulvocom_xferstream.h"

#include "ulvocom_ecudataref.h"
#include "ulvocom_icalibration.h"

#include <cstdint>
#include <optional>

namespace ulvocom::comms
{

class CalXferStream : public XferStream
{
public:
    explicit CalXferStream(ICalibration* calibration);

    // Every region of the definition counts, also those the walk skips.
    std::uint64_t size() const override;
    std::uint32_t readBlock(ByteBuffer& buffer, std::uint32_t length, std::uint8_t fill) override;
    void write(const std::uint8_t* bytes, std::uint32_t length) override;
    bool hasMore() const override;
    // The next range of at most `most` bytes, for transfers element by element; the stream moves
    // past it.
    std::optional<EcuDataRef> nextReference(std::uint32_t most);
    // The bytes the walk yields: the regions it skips do not count.
    std::uint64_t walkedBytes() const;
    void finish(EcuError) override {}
    void seek(std::uint64_t position) override { m_position = position; }
    std::uint64_t tell() const override { return m_position; }

private:
    // The next range of the walk from (region, position), moving past regions that take no part.
    std::optional<EcuDataRef> nextChunk(std::int32_t& region, std::uint64_t& position) const;
    std::optional<EcuDataRef> nextChunk() { return nextChunk(m_region, m_position); }

    ICalibration* m_calibration;
    std::int32_t m_region = 0;
    std::uint64_t m_position = 0;
};

} // namespace ulvocom::comms
