#pragma once
// One open UDP connection to an Ethernet ECU: the socket, the I/O thread that receives
// datagrams, the queues between that thread and the caller, and the framing, sequence
// synchronisation and reply checks of the link. Only the caller's thread processes datagrams.
#include "ulvocom_uethernetresult.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ulvo
{
class String;
}

namespace ulvocom
{

class UEthernetAsync
{
public:
    struct Hooks
    {
        // Messages for the owner's traffic monitor.
        std::function<void(const ulvo::String&)> note;
        // Whether the broadcast service has heard any ECU announce itself.
        std::function<bool()> broadcastSeen;
        // False once the owner has stopped: a wait for a sync acknowledgement ends then. None:
        // the wait always runs its course.
        std::function<bool()> canRun;
    };

    explicit UEthernetAsync(Hooks hooks);
    // Closes first.
    ~UEthernetAsync();
    UEthernetAsync(const UEthernetAsync&) = delete;
    UEthernetAsync& operator=(const UEthernetAsync&) = delete;

    // Binds a local socket, resolves the ECU and starts the I/O thread; throws on failure.
    void open(const std::string& host, const std::string& service);
    // Stops the I/O thread; runs once.
    void close();

    // Sends a sync frame and waits a while for its acknowledgement; an error word.
    std::uint32_t sendSync();
    // The header's first three bytes are the caller's; sequence and check byte are filled in.
    std::uint32_t sendCommand(const std::uint8_t* header, const std::uint8_t* payload, std::size_t length);
    std::uint32_t sendCommand(const std::uint8_t* header, const std::uint8_t* prefix,
                              const std::uint8_t* data, std::size_t length);
    std::uint32_t sendRaw(const std::uint8_t* data, std::size_t length, std::size_t* written);

    // Up to `length` bytes of accepted reply payload.
    std::uint32_t read(std::uint8_t* buffer, std::size_t length, std::size_t& received, std::uint32_t waitMs);
    // The rest of one accepted reply's payload, never joined with the next one's.
    std::uint32_t readDatagram(std::vector<std::uint8_t>& payload, std::uint32_t waitMs);
    void discardPending();

    std::uint16_t localPort() const;
    std::uint32_t sequence() const;
    void setSequence(std::uint32_t sequence);
    void setReplyLength(std::uint16_t length);

    // Stale replies that came while reads were timing out; reading the count clears it.
    std::uint32_t takeLateReplies();
    std::uint32_t staleReplies() const;

private:
    struct Io;
    std::unique_ptr<Io> m_io;
};

} // namespace ulvocom
