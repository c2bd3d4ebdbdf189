#pragma once
// The CAN transmit configuration of a KVT setup: per CAN port a channel of transmitted messages,
// each message with its signals, each signal with the named bits of a status word. Every object
// remembers the item it was last loaded from or saved to; a bound object that dies deletes its
// item, which is how removing a row removes it from the setup.
#include "setup_bookmarkholder.h"

#include "brindle5/brindle5.h"
#include "ulvo_elementmodel.h"
#include "ulvo_string.h"

#include <cstdint>
#include <map>
#include <memory>

namespace ryn
{

class CanTxSubSignal;
class CanTxSignal;
class CanTxMessage;

// One column each: the row's own texts for finding and sorting. The grids' columns belong to
// the editing page.
class CanTxSubSignalModelTraits : public ulvo::ModelTraits<std::shared_ptr<CanTxSubSignal>>
{
public:
    CanTxSubSignalModelTraits();
    ulvo::String getDisplayText(const std::shared_ptr<CanTxSubSignal>& row, int column) const override;
};
class CanTxSignalModelTraits : public ulvo::ModelTraits<std::shared_ptr<CanTxSignal>>
{
public:
    CanTxSignalModelTraits();
    ulvo::String getDisplayText(const std::shared_ptr<CanTxSignal>& row, int column) const override;
};
// Decimal identifiers, so that finding and sorting do not follow the user's display choice.
class CanTxMessageModelTraits : public ulvo::ModelTraits<std::shared_ptr<CanTxMessage>>
{
public:
    CanTxMessageModelTraits();
    ulvo::String getDisplayText(const std::shared_ptr<CanTxMessage>& row, int column) const override;
};

using CanTxSubSignalModel = ulvo::DequeModel<std::shared_ptr<CanTxSubSignal>, CanTxSubSignalModelTraits>;
using CanTxSignalModel = ulvo::DequeModel<std::shared_ptr<CanTxSignal>, CanTxSignalModelTraits>;
using CanTxMessageModel = ulvo::DequeModel<std::shared_ptr<CanTxMessage>, CanTxMessageModelTraits>;

// The item an object is bound to; declared last in its owner so that the item goes before the
// owner's children are destroyed.
class CanTxBinding
{
public:
    CanTxBinding() = default;
    CanTxBinding(const CanTxBinding&) = delete;
    CanTxBinding& operator=(const CanTxBinding&) = delete;
    ~CanTxBinding();

    void bind(BL5_Item item) { m_holder.bind(item); }
    void detach() { m_holder.release(); }
    BL5_Item item() const { return m_holder.attachedItem(); }

private:
    BookmarkHolder m_holder;
};

class CanTxSubSignal
{
public:
    CanTxSubSignal() = default;
    CanTxSubSignal(std::uint64_t value, ulvo::String name) : value(value), name(std::move(name)) {}
    virtual ~CanTxSubSignal() = default;

    void load(BL5_Item item);
    void save(BL5_Item item);
    void detach() { binding.detach(); }
    // "0x10: Bad Setup".
    ulvo::String text() const;

    std::uint64_t value = 0;
    ulvo::String name;
    CanTxBinding binding;
};

class CanTxSignal
{
public:
    CanTxSignal() = default;
    virtual ~CanTxSignal() = default;
    // Every field and copies of the status bits, never the stored item the row is bound to.
    CanTxSignal(const CanTxSignal&) = delete;
    CanTxSignal& operator=(const CanTxSignal& other);
    static std::shared_ptr<CanTxSignal> clone(const CanTxSignal& other);

    // The internal channel of a catalogue code with its default length and status bits; any
    // other code gives an empty signal.
    static std::shared_ptr<CanTxSignal> internalChannelSignal(std::int16_t code);
    static std::unique_ptr<CanTxSubSignalModel> status1SubSignals();
    static std::unique_ptr<CanTxSubSignalModel> status2SubSignals();

    void load(BL5_Item item);
    void save(BL5_Item item);
    void detach();
    ulvo::String subSignalList() const;
    ulvo::String subSignalLines() const;

    ulvo::String name;
    std::int16_t channel = 0;
    std::uint8_t startBit = 0;
    std::uint8_t lengthBits = 0;
    // 1 unsigned, 0 signed, 2 or 3 floating point.
    std::uint8_t valueType = 1;
    bool littleEndian = false;
    CanTxSubSignalModel subSignals;
    CanTxBinding binding;
};

class CanTxMessage
{
public:
    CanTxMessage() = default;
    virtual ~CanTxMessage() = default;

    void load(BL5_Item item);
    void save(BL5_Item item);
    void detach();
    ulvo::String signalList() const;

    // Bit 29 marks an extended identifier.
    std::uint32_t id = 0;
    std::uint8_t dlc = 0;
    std::int16_t rateMs = 0;
    CanTxSignalModel signals;
    CanTxBinding binding;
};

class CanTxChannel
{
public:
    explicit CanTxChannel(std::uint8_t port = 0) : port(port) {}
    virtual ~CanTxChannel() = default;

    void load(BL5_Item item);
    void save(BL5_Item item);
    void detach();

    std::uint8_t port = 0;
    CanTxMessageModel messages;
    CanTxBinding binding;
};

class CanTxSetup
{
public:
    CanTxSetup() = default;
    CanTxSetup(const CanTxSetup&) = delete;
    CanTxSetup& operator=(const CanTxSetup&) = delete;
    ~CanTxSetup() = default;

    // Inserts an empty, unbound channel for a port that has none.
    std::shared_ptr<CanTxChannel>& channelForPort(std::uint8_t port);
    const std::map<std::uint8_t, std::shared_ptr<CanTxChannel>>& channels() const { return m_channels; }
    // Replaces the content from the transmit root under the logger item.
    void load(BL5_Item loggerItem);
    void save(BL5_Item loggerItem);
    // Unbinds everything, deleting nothing in the store, and empties the map.
    void clear();

    bool legacyModeOff = false;

private:
    std::map<std::uint8_t, std::shared_ptr<CanTxChannel>> m_channels;
};

} // namespace ryn
