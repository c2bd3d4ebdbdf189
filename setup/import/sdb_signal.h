/*
 * Splits a signal into SignalSpec, a plain value that can be copied from signal to signal, and
 * Signal, which ties such a value to its frame and adds attributes and a selection flag. Signal
 * itself cannot be copied.
 */
#pragma once
// A CAN signal: its description by value and its place in a frame.
#include "sdb_attribute.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sdb
{

class Frame;

struct ValueDescription
{
    std::int32_t value = 0;
    std::string text;
};

struct SignalSpec
{
    // The four flags share one byte: bit 0 bigEndian, 1 isSigned, 2 multiplexor, 3 multiplexed.
    enum Flag : std::uint8_t
    {
        // Each value is a single bit, so flags combine with | and are tested with &.
        BigEndian = 1,
        IsSigned = 2,
        Multiplexor = 4,
        Multiplexed = 8,
    };

    std::string name;
    std::uint16_t startBit = 0;
    std::uint16_t bitLength = 0;
    std::uint8_t flags = 0;
    std::uint8_t valueType = 0; // 0 integer, 1 single, 2 double precision
    double factor = 1.0;
    double offset = 0.0;
    double minimum = 0.0;
    double maximum = 0.0;
    std::uint32_t multiplexerValue = 0;
    std::string unit;
    std::string comment;
    std::vector<std::string> receivers;
    std::vector<ValueDescription> valueDescriptions;

    bool bigEndian() const { return flags & BigEndian; }
    bool isSigned() const { return flags & IsSigned; }
    bool multiplexor() const { return flags & Multiplexor; }
    bool multiplexed() const { return flags & Multiplexed; }
    // Changes one bit and keeps the rest: flags 3 with IsSigned off gives 3 & ~2 = 1. The
    // operators yield int, hence the cast back to a byte.
    void setFlag(Flag flag, bool on) { flags = static_cast<std::uint8_t>(on ? flags | flag : flags & ~flag); }
};

class Signal
{
public:
    explicit Signal(Frame* owner) : m_owner(owner) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    Frame* owner() const { return m_owner; }
    const SignalSpec& spec() const { return m_spec; }
    SignalSpec& spec() { return m_spec; }
    // Replaces the whole description, name included; attributes, selection and owner stay.
    void setSpec(const SignalSpec& spec) { m_spec = spec; }
    void setName(const std::string& name) { m_spec.name = name; }
    void setStartBit(std::uint16_t startBit) { m_spec.startBit = startBit; }
    void setBitLength(std::uint16_t bitLength) { m_spec.bitLength = bitLength; }
    void setComment(const std::string& comment) { m_spec.comment = comment; }
    const AttributeList& attributes() const { return m_attributes; }
    AttributeList& attributes() { return m_attributes; }

    bool selected() const { return m_selected; }
    void setSelected(bool selected);

private:
    // Not owned; setSelected calls through it without a null check, so the frame must exist as
    // long as the signal is in use.
    Frame* m_owner;
    SignalSpec m_spec;
    AttributeList m_attributes;
    bool m_selected = true;
};

} // namespace sdb
