#pragma once
// RK99 card images (header, channel slot list, setup document, frames with "LMARK" marker
// records) and RK97 files (already a document) into processed VMF logs.
#include "legacy_processor.h"

#include "ulvo_filestream.h"

#include <array>
#include <memory>

namespace ryn::legacy
{

// A channel's bytes of a card image, in 1 MiB-bounded memory and then a temporary file.
struct ChannelBuffer : logger::SampleSpillStore
{
    ChannelBuffer() : SampleSpillStore(L"RK99Channel", LegacyChannel::kSpillThreshold) {}
};

class RK99CardReader : public LegacyProcessor
{
public:
    static constexpr std::size_t kChannels = 2001;

    RK99CardReader();
    ~RK99CardReader() override;

    bool convert(const ulvo::String& inputPath, const ulvo::String& outputPath, bool highMarkers = false);
    bool convertRk97File(const ulvo::String& inputPath, const ulvo::String& outputPath);
    // The name the card communications call it by.
    bool readCard(const ulvo::String& inputPath, const ulvo::String& outputPath, bool highMarkers = false)
    {
        return convert(inputPath, outputPath, highMarkers);
    }
    void writeNotes(ProtectedSession& session);

    // The status texts; the same signal as messageSignal.
    ulvo::Signal<ulvo::String>& statusSignal = messageSignal;

    // Layout of the card image as read from its header, checked against the file.
    struct Header
    {
        std::uint16_t frameSize = 0;
        std::uint32_t slotStart = 0;
        std::uint32_t brindleStart = 0;
        std::uint32_t dataStart = 0;
        std::uint8_t multiplier = 1;
        std::vector<std::uint8_t> widthFlags;
        std::vector<std::uint16_t> slots;
        std::vector<std::uint16_t> separators;
    };
    static Header readHeader(const std::vector<std::uint8_t>& head, std::uint64_t fileSize);

private:
    bool run(const ulvo::String& inputPath, const ulvo::String& outputPath);
    bool readByte(std::uint8_t& byte);
    void decode();
    void storeSample();
    void startFrame();
    void applyTag(std::uint16_t tag);
    // Whole frames straight from the read buffer while none of their bytes can start a marker.
    void decodeClearFrames();
    bool decodeClearFrame();
    bool decodeFrameRun();
    std::size_t decodeFrameTiles(const std::uint8_t* p, std::size_t frames);
    void planFrameRuns();
    void reportProgress();
    bool takeHeldOrRead(std::uint8_t& byte);
    void readMarker();
    void writeChannels(BL5_Item logger);
    ChannelBuffer& buffer(std::uint16_t channel);

    std::unique_ptr<ulvo::TFileStream> m_input;
    std::vector<std::uint8_t> m_readBuffer = std::vector<std::uint8_t>(std::size_t{64} << 10);
    std::size_t m_fill = 0;
    std::size_t m_position = 0;
    std::uint64_t m_dataLength = 0;
    std::uint64_t m_unread = 0;
    std::uint64_t m_consumed = 0;
    Header m_header;
    std::uint32_t m_frameBytes = 0;
    std::size_t m_slot = 0;
    std::vector<std::uint8_t> m_held;
    std::vector<std::unique_ptr<ChannelBuffer>> m_buffers;
    // Each channel of the slot list with its width and its slots' offsets in a frame; a channel
    // of one two-byte slot may come out of a tile, else it is copied frame by frame.
    struct FrameRun
    {
        ChannelBuffer* store = nullptr;
        std::size_t width = 2;
        std::vector<std::size_t> offsets;
        bool tiled = false;
    };
    std::vector<FrameRun> m_frameRuns;
    // Sixteen bytes at `offset` of eight frames, transposed into eight two-byte columns, some of
    // which are a run's samples.
    struct FrameTile
    {
        std::size_t offset = 0;
        std::vector<std::pair<std::size_t, std::size_t>> columnRuns;
    };
    std::vector<FrameTile> m_frameTiles;
    std::vector<std::uint8_t*> m_runFirst;
    std::vector<std::uint8_t*> m_runOut;
    std::vector<std::uint64_t> m_wrapSizes;
    std::uint16_t m_expectedTag = 0;
    std::uint32_t m_frames = 0;
    std::uint32_t m_framesAtWrap = 0;
    bool m_firstFrame = true;
    bool m_wrapEnabled = false;
    bool m_wrapped = false;
    bool m_end = false;
    bool m_highMarkers = false;
    int m_lastPermille = -1;
    std::uint64_t m_nextProgress = 0;
    BL5_Item m_logger = nullptr;
    std::uint16_t m_loggerCode = 16;
    std::size_t m_markers = 0;
    std::size_t m_markersSeen = 0;
};

using RK99Processor = RK99CardReader;

} // namespace ryn::legacy
