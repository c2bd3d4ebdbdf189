#pragma once
// An Ethernet ECU's log together with the logger setup it was recorded with, read as one file:
// a 44-byte header, the setup file, then the log file.
#include "ulvocom_uethernetasync.h"
#include "ulvocom_uethernetfilestream.h"
#include "ulvocom_uethernetresult.h"

#include <array>
#include <optional>

namespace ulvocom
{

class UEthernetPortLogAndSetupIStream : public comms::PortCustomFileIStream
{
public:
    static constexpr std::size_t headerSize = 44;

    explicit UEthernetPortLogAndSetupIStream(
        const ulvo::RCPtr<UEthernetPort>& port,
        std::uint64_t sizeCap = UEthernetPortFileIStream::defaultSizeCap);

    std::uint32_t open(std::uint64_t& size) override;
    std::uint32_t seek(std::uint64_t) override { return ecuerror::notSupported; }
    std::uint32_t read(std::uint8_t* buffer, std::size_t length, std::size_t& received,
                       ulvo::PortCanRunChecker& checker) override;
    std::uint32_t cancel() override;
    std::uint32_t close() override;
    std::uint32_t erase(std::uint8_t& status) override;
    bool isLogFile() const override { return true; }

private:
    // The setup stream and its size: type 0 when it holds anything, else type 7.
    std::uint32_t chooseSetup(std::uint64_t& setupSize);
    std::uint32_t readPart(UEthernetPortFileIStream& part, std::uint64_t end, std::uint8_t* buffer,
                           std::size_t length, std::size_t& received, ulvo::PortCanRunChecker& checker);

    ulvo::RCPtr<UEthernetPortFileIStream> m_setup0;
    ulvo::RCPtr<UEthernetPortFileIStream> m_log;
    ulvo::RCPtr<UEthernetPortFileIStream> m_setup7;
    UEthernetPortFileIStream* m_setup = nullptr;
    std::array<std::uint8_t, headerSize> m_header{};
    bool m_headerReady = false;
    std::uint64_t m_setupEnd = 0;
    std::uint64_t m_position = 0;
    std::optional<std::uint64_t> m_totalSize;
};

} // namespace ulvocom
