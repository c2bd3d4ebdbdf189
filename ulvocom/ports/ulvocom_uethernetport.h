#pragma once
// The byte-level link to one Ethernet ECU over UDP, and the ECU's own file and service
// commands. Results are link result words (0 = success). The link is unauthenticated: any
// host that can send from the ECU's address is believed.
#include "ulvocom_gpsbeaconstartline.h"

#include "ulvo_port.h"

#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ulvocom
{

class UEthernetAsync;

struct UEthernetFileInfo
{
    std::uint64_t size = 0;
    std::uint32_t blockSize = 0;
};

class UEthernetPort : public ulvo::MonitoredPort
{
public:
    static constexpr std::uint16_t defaultEcuPort = 37373;
    static constexpr std::uint16_t defaultAnnouncementPort = 37372;
    // Engine operation types carried through executeCustomRequest.
    static constexpr std::uint16_t programSerialNumberType = 26;
    static constexpr std::uint16_t gpsStartLineType = 38;

    // The announcement port is the broadcast service this port consults for its firewall hint.
    UEthernetPort(std::string host, std::uint16_t port,
                  std::uint16_t announcementPort = defaultAnnouncementPort);
    ~UEthernetPort() override;

    std::uint32_t open();
    std::uint32_t close();
    std::uint32_t setAddress(const std::string& host, std::uint16_t port);
    std::uint32_t currentSequence() const;
    bool isOpen() const { return m_connection != nullptr; }

    std::uint32_t read(std::uint8_t* buffer, std::size_t length, std::size_t& received);
    // The payload of one reply datagram, waiting as `read` does.
    std::uint32_t readDatagram(std::vector<std::uint8_t>& payload);
    std::uint32_t writeRaw(const std::uint8_t* data, std::size_t length, std::size_t* written);
    // The header's kind and reply length are the caller's.
    std::uint32_t sendCommand(const std::uint8_t* header, const std::uint8_t* payload, std::size_t length);
    std::uint32_t sendCommand(const std::uint8_t* header, const std::uint8_t* prefix,
                              const std::uint8_t* data, std::size_t length);
    void discardPending();

    // Only values above 100 ms are taken.
    void setReadTimeout(std::uint32_t milliseconds);
    std::uint32_t readTimeout() const { return m_readTimeout; }
    void setTimeoutAllowance(std::int32_t milliseconds) { m_timeoutAllowance = milliseconds; }
    std::int32_t timeoutAllowance() const { return m_timeoutAllowance; }
    void setReplyLength(std::uint16_t count);
    // Taken at the next open: once it answers false the sync handshake stops waiting.
    void setCanRun(std::function<bool()> canRun) { m_canRun = std::move(canRun); }

    // The ECU's file and service commands.
    std::uint32_t fileInfo(std::uint8_t type, UEthernetFileInfo& info);
    std::uint32_t readBlock(std::uint8_t type, std::uint32_t index, std::uint8_t* buffer, std::size_t length,
                            std::size_t& received);
    std::uint32_t eraseFile(std::uint8_t type, std::uint8_t& status);
    std::uint32_t beginWrite(std::uint8_t type, std::uint64_t totalSize, std::uint32_t& blockSize);
    std::uint32_t writeBlock(std::uint8_t type, std::uint32_t index, const std::uint8_t* data,
                             std::size_t length);
    std::uint32_t finishWrite(std::uint8_t type, bool abort);
    std::uint32_t setCoProcessorSerial(std::uint32_t serial);
    std::uint32_t setGpsStartLine(const GpsBeaconStartLine& line);
    // Asks for `count` blocks pushed back to back; their replies are read later.
    std::uint32_t requestBlocks(std::uint8_t type, std::uint32_t first, std::uint16_t count,
                                std::uint16_t blockLength);
    // An engine operation's type and argument; a wrong argument type throws std::bad_any_cast.
    std::uint32_t executeCustomRequest(std::uint16_t type, const std::any& extra);

private:
    std::uint32_t readWait();
    // Sends a command and reads its whole reply; surplus bytes never reach the next command.
    std::uint32_t exchange(std::uint8_t code, const std::vector<std::uint8_t>& arguments,
                           std::uint16_t replyLength, std::uint8_t* reply, std::size_t readLength);
    std::uint32_t exchangeLongWait(std::uint8_t code, const std::vector<std::uint8_t>& arguments,
                                   std::uint16_t replyLength, std::uint8_t* reply);
    std::uint32_t readExactly(std::uint8_t* buffer, std::size_t length);
    void reportSent(const std::uint8_t* data, std::size_t length, std::uint32_t result);

    std::string m_host;
    std::uint16_t m_port;
    std::uint16_t m_announcementPort;
    std::uint32_t m_readTimeout = 100;
    std::int32_t m_timeoutAllowance = 0;
    std::uint32_t m_savedSequence = 0;
    std::unique_ptr<UEthernetAsync> m_connection;
    std::function<bool()> m_canRun;
};

} // namespace ulvocom
