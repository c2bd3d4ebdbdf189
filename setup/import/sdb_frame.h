#pragma once
// A CAN frame (message) and the signals packed into it.
#include "sdb_signal.h"

#include <memory>

namespace sdb
{

class Network;

class Frame
{
public:
    // Bit 31 of an id marks an extended frame whose 29-bit identifier is in bits 0-28.
    static constexpr std::uint32_t kExtendedFlag = 0x80000000u;

    explicit Frame(Network* owner) : m_owner(owner) {}
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    Network* owner() const { return m_owner; }
    const std::string& name() const { return m_name; }
    void setName(const std::string& name);
    std::uint32_t id() const { return m_id; }
    void setId(std::uint32_t id) { m_id = id; }
    std::uint16_t dlc() const { return m_dlc; }
    void setDlc(std::uint16_t dlc) { m_dlc = dlc; }
    const std::string& transmitter() const { return m_transmitter; }
    // Also lists the frame under the node of that name in the owning network.
    void setTransmitter(const std::string& nodeName);
    const std::string& comment() const { return m_comment; }
    void setComment(std::string comment) { m_comment = std::move(comment); }
    const AttributeList& attributes() const { return m_attributes; }
    AttributeList& attributes() { return m_attributes; }

    Signal* createSignal();
    Signal* signal(std::size_t index) const { return m_signals[index].get(); }
    std::size_t signalCount() const { return m_signals.size(); }
    Signal* findSignal(std::string_view name) const;
    Signal* multiplexor() const;
    Signal* setSignalValueType(std::string_view name, std::uint8_t valueType);

    bool isFd() const;
    std::int64_t cycleTime() const;

    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    void setSelectedOnly(bool selected);
    void updateSelected();
    // 0 no signal selected, 1 all selected, 2 some.
    int checkState() const;
    // Only a signal's selection of its unselected frame sets the flag without propagating.
    void markSelected() { m_selected = true; }

    // How many node lists hold this frame, so a new frame skips the search of every node.
    std::size_t nodeListings() const { return m_nodeListings; }
    void countNodeListings(std::ptrdiff_t change) { m_nodeListings += static_cast<std::size_t>(change); }

private:
    Network* m_owner;
    std::string m_name;
    std::uint32_t m_id = 0;
    std::uint16_t m_dlc = 8;
    std::string m_transmitter;
    std::string m_comment;
    std::vector<std::unique_ptr<Signal>> m_signals;
    AttributeList m_attributes;
    bool m_selected = true;
    std::size_t m_nodeListings = 0;
};

} // namespace sdb
