#pragma once
// Whole ECU files over the UDP link: reading in bursts of blocks the ECU pushes back to back
// (block by block when bursts do not work), and writing block by block.
#include "ulvocom_portcustomfilestream.h"
#include "ulvocom_uethernetport.h"

#include <cstdint>
#include <vector>

namespace ulvocom
{

class UEthernetPortFileIStream : public comms::PortCustomFileIStream
{
public:
    // Files reported larger than this are refused as an invalid response.
    static constexpr std::uint64_t defaultSizeCap = 4ull << 30;

    UEthernetPortFileIStream(ulvo::RCPtr<UEthernetPort> port, std::uint8_t fileType,
                             std::uint64_t sizeCap = defaultSizeCap);

    std::uint32_t open(std::uint64_t& size) override;
    std::uint32_t seek(std::uint64_t offset) override;
    std::uint32_t read(std::uint8_t* buffer, std::size_t length, std::size_t& received,
                       ulvo::PortCanRunChecker& checker) override;
    std::uint32_t cancel() override { return 0; }
    std::uint32_t close() override { return 0; }
    std::uint32_t erase(std::uint8_t& status) override;
    bool isLogFile() const override { return m_fileType == 1; }

    std::uint32_t window() const { return m_window; }

private:
    enum class Mode
    {
        Unproven,
        BlockByBlock,
        Bursts
    };

    std::uint32_t query();
    std::uint32_t readBlockByBlock(std::uint8_t* buffer, std::size_t length, std::size_t& received,
                                   ulvo::PortCanRunChecker& checker, bool& stopped);
    std::uint32_t readBursts(std::uint8_t* buffer, std::size_t length, std::size_t& received,
                             ulvo::PortCanRunChecker& checker, bool& stopped);
    std::uint32_t receiveBurstBlock();
    std::uint32_t recoverMissing(std::uint32_t failure);
    std::uint32_t fetchMissingBlocks();
    std::uint32_t startNextBurst();
    // Files its bytes when the block belongs to the current burst and has not come yet.
    void takeBurstBlock(std::uint64_t index, const std::uint8_t* data);
    std::uint64_t blockLength(std::uint64_t index) const;

    ulvo::RCPtr<UEthernetPort> m_port;
    std::uint8_t m_fileType;
    std::uint64_t m_sizeCap;
    std::uint64_t m_fileSize = 0;
    std::uint32_t m_blockSize = 0;
    std::uint64_t m_blockCount = 0;
    std::uint64_t m_nextBlock = 0;
    std::vector<std::uint8_t> m_blockBuffer;
    std::size_t m_blockOffset = 0;
    Mode m_mode = Mode::Unproven;
    std::uint32_t m_burstFailures = 0;
    std::uint32_t m_window = 16;
    std::uint32_t m_burstTimeouts = 0;
    // Rounds of asking again since the last block came; a silent ECU ends the read.
    std::uint32_t m_fruitlessRounds = 0;
    std::uint64_t m_burstFirst = 0;
    std::uint32_t m_burstCount = 0;
    std::uint32_t m_burstMissing = 0;
    std::uint32_t m_burstBlockLength = 0;
    std::vector<bool> m_received;
    std::vector<std::uint8_t> m_assembly;
    std::vector<std::uint8_t> m_ready;
    std::size_t m_readyOffset = 0;
};

class UEthernetPortFileOStream : public comms::PortCustomFileOStream
{
public:
    UEthernetPortFileOStream(ulvo::RCPtr<UEthernetPort> port, std::uint8_t fileType);

    std::uint32_t open(std::uint64_t totalSize, std::uint32_t& chunkSize) override;
    std::uint32_t write(const std::uint8_t* data, std::size_t length, std::size_t& written,
                        ulvo::PortCanRunChecker& checker) override;
    std::uint32_t abort() override;
    std::uint32_t commit() override;
    std::uint32_t erase(std::uint8_t& status) override;
    bool isLogFile() const override { return m_fileType == 1; }

private:
    std::uint32_t finish(bool abort);
    std::uint32_t sendBlock(const std::uint8_t* data, std::size_t length);

    ulvo::RCPtr<UEthernetPort> m_port;
    std::uint8_t m_fileType;
    std::uint32_t m_blockSize = 0;
    std::uint64_t m_nextBlock = 0;
    std::uint64_t m_totalSize = 0;
    std::vector<std::uint8_t> m_partial;
};

// The output stream for firmware (file type 2).
class UEthernetPortCoProFirmwareOStream : public UEthernetPortFileOStream
{
public:
    explicit UEthernetPortCoProFirmwareOStream(ulvo::RCPtr<UEthernetPort> port)
        : UEthernetPortFileOStream(std::move(port), 2)
    {
    }
};

} // namespace ulvocom
