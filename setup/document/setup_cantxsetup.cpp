/*
 * Moves the CAN transmit setup between the document's items and a tree of rows: channels, their
 * messages, the signals and the sub-signals. Loading binds each row to its item; saving writes
 * into the bound item or appends a new one. A row destroyed while still bound deletes its item, so
 * dropping a row also removes it from the setup, and detach has to come first wherever the items
 * are to stay, as in clear and loadRows. The remaining code builds the predefined internal signals
 * and the texts for lists and tool tips.
 */
#include "setup_cantxsetup.h"

#include "setup_canid.h"

#include "ulvo_brindleitem.h"
#include "ulvo_canid.h"
#include "ulvo_stringarg.h"

namespace ryn
{

namespace
{

constexpr std::uint16_t kTidRoot = 243;
constexpr std::uint16_t kTidChannel = 244;
constexpr std::uint16_t kTidMessage = 245;
constexpr std::uint16_t kTidSignal = 246;
constexpr std::uint16_t kTidSubSignal = 247;
constexpr std::uint16_t kVidName = 1002;
// Port and channel share the number 1029 without a clash, because they sit on different items: the
// port on a channel item as an unsigned 16-bit value, the channel on a signal item as a signed
// code.
constexpr std::uint16_t kVidPort = 1029;
constexpr std::uint16_t kVidChannel = 1029;
constexpr std::uint16_t kVidLegacyOff = 1097;
constexpr std::uint16_t kVidDlc = 6072;
constexpr std::uint16_t kVidRate = 1067;
constexpr std::uint16_t kVidStartBit = 6073;
constexpr std::uint16_t kVidLength = 6074;
constexpr std::uint16_t kVidValueType = 6075;
constexpr std::uint16_t kVidLittleEndian = 6055;
constexpr std::uint16_t kVidMask = 13500;

// Zero stands for an absent value and for one whose size is not exactly that of T. A read and a
// write of the same value must therefore name types of the same width.
template<class T>
T read(BL5_Item item, std::uint16_t vid)
{
    T value{};
    if (BL5_getValue(item, vid, &value, sizeof value) != static_cast<int>(sizeof value))
        return T{};
    return value;
}

template<class T>
void write(BL5_Item item, std::uint16_t vid, T value)
{
    BL5_setValue(item, vid, &value, sizeof value);
}

ulvo::String readName(BL5_Item item)
{
    ulvo::String text;
    Brindle5::Item::readUtf16(item, kVidName, text);
    return text;
}

void writeName(BL5_Item item, const ulvo::String& text)
{
    BL5_setUtf16(item, kVidName, Brindle5::toUtf16(text).c_str());
}

// The last item of the type, index -1, is the one just appended; null means that the store refused
// it.
BL5_Item appendChild(BL5_Item parent, std::uint16_t tid)
{
    return BL5_appendItems(parent, tid, 1) == BL5_OK ? BL5_getItem(parent, tid, -1) : nullptr;
}

// Each child row is saved into its own item, which then stands at the row's place.
template<class Model>
void saveRows(Model& rows, BL5_Item parent, std::uint16_t tid)
{
    // There is no pass for removed rows: their bindings delete the items when the rows are
    // destroyed.
    for (int row = 0; row < rows.count(); ++row)
    {
        auto& element = *rows.element(row);
        BL5_Item item = element.binding.item();
        if (!item)
        {
            item = appendChild(parent, tid);
            // A row that gets no item is passed over and stays unbound, so the next save tries it
            // again.
            if (!item)
                continue;
            // Bound before saving, so that a later save finds this item and does not append a
            // second one.
            element.binding.bind(item);
        }
        element.save(item);
        // Rows are handled from 0 upwards, so the items already placed stay in front of the one
        // being moved.
        BL5_moveItem(item, row);
    }
}

// The rows stay in the model and only lose their items. A row's own detach goes on to its
// children, so one call unbinds the whole branch.
template<class Model>
void detachRows(Model& rows)
{
    for (int row = 0; row < rows.count(); ++row)
        rows.element(row)->detach();
}

// Loading replaces the rows: the old ones are unbound first so that their items stay.
template<class Row, class Model>
void loadRows(Model& rows, BL5_Item parent, std::uint16_t tid)
{
    detachRows(rows);
    rows.clear();
    const int count = BL5_getItemCount(parent, tid);
    for (int i = 0; i < count; ++i)
    {
        // A new row starts unbound and its load binds it, so that a later save writes back into
        // the same item.
        auto row = std::make_shared<Row>();
        row->load(BL5_getItem(parent, tid, i));
        rows.append(std::move(row));
    }
}

// The rows made here belong to no item yet; they get one when the signal that takes them is saved.
std::unique_ptr<CanTxSubSignalModel>
subSignalsOf(std::initializer_list<std::pair<std::uint64_t, const char*>> bits)
{
    auto model = std::make_unique<CanTxSubSignalModel>();
    for (const auto& [mask, name] : bits)
        model->append(std::make_shared<CanTxSubSignal>(mask, ulvo::translate(name)));
    return model;
}

// The separator goes between rows only, so one row gives its bare text and an empty model an empty
// string.
template<class Model, class Text>
ulvo::String joined(const Model& rows, const wchar_t* separator, Text text)
{
    ulvo::String result;
    for (int row = 0; row < rows.count(); ++row)
    {
        if (row > 0)
            result += separator;
        result += text(*rows.element(row));
    }
    return result;
}

} // namespace

CanTxSubSignalModelTraits::CanTxSubSignalModelTraits()
{
    Column& column = addColumn(ulvo::String());
    column.textFunction = [](const std::shared_ptr<CanTxSubSignal>& row) { return row->name; };
    column.toolTipFunction = [](const std::shared_ptr<CanTxSubSignal>&) { return ulvo::String(); };
}

ulvo::String CanTxSubSignalModelTraits::getDisplayText(const std::shared_ptr<CanTxSubSignal>& row, int) const
{
    return row->name;
}

CanTxSignalModelTraits::CanTxSignalModelTraits()
{
    Column& column = addColumn(ulvo::String());
    column.textFunction = [](const std::shared_ptr<CanTxSignal>& row) { return row->name; };
    // The tool tip lists the sub-signals one per line and is empty for a signal without any.
    column.toolTipFunction = [](const std::shared_ptr<CanTxSignal>& row) { return row->subSignalLines(); };
}

ulvo::String CanTxSignalModelTraits::getDisplayText(const std::shared_ptr<CanTxSignal>& row, int) const
{
    return row->name;
}

CanTxMessageModelTraits::CanTxMessageModelTraits()
{
    Column& column = addColumn(ulvo::String());
    column.textFunction = [](const std::shared_ptr<CanTxMessage>& row)
    { return ulvo::formatCanId(row->id, ulvo::kCanIdDecimal); };
    column.toolTipFunction = [](const std::shared_ptr<CanTxMessage>&) { return ulvo::String(); };
}

ulvo::String CanTxMessageModelTraits::getDisplayText(const std::shared_ptr<CanTxMessage>& row, int) const
{
    return ulvo::formatCanId(row->id, ulvo::kCanIdDecimal);
}

// Destroying a bound row removes its item from the document. attachedItem gives null for an item
// that has already left its tree, so such an item is not deleted a second time.
CanTxBinding::~CanTxBinding()
{
    if (BL5_Item stored = m_holder.attachedItem())
        BL5_deleteItem(stored);
}

void CanTxSubSignal::load(BL5_Item item)
{
    binding.bind(item);
    name = readName(item);
    value = read<std::uint64_t>(item, kVidMask);
}

void CanTxSubSignal::save(BL5_Item item)
{
    writeName(item, name);
    // The mask takes 8 bytes, the width load asks for; a narrower write would read back as 0.
    write<std::uint64_t>(item, kVidMask, value);
}

ulvo::String CanTxSubSignal::text() const
{
    return ulvo::String(L"0x%0: %1").arg(ulvo::String::hex(value)).arg(name);
}

// Builds an unbound signal from the catalogue, whose position is the channel code: code 5 gives
// "Serial Number" with 16 bits. The entries must keep their order, since the code is also what
// gets stored in the signal.
std::shared_ptr<CanTxSignal> CanTxSignal::internalChannelSignal(std::int16_t code)
{
    struct Entry
    {
        const char* name;
        std::uint8_t length;
    };
    static constexpr Entry kCatalogue[] = {
        {"", 0},
        {"Status 1", 8},
        {"Status 2", 8},
        {"Memory Free %", 8},
        {"Current Log Run", 8},
        {"Serial Number", 16},
        {"Firmware Version", 40},
        {"Analogue/Speed 1", 16},
        {"Analogue/Speed 2", 16},
        {"Analogue/Speed 3", 16},
        {"Analogue/Speed 4", 16},
        {"Analogue 5", 16},
        {"Analogue 6", 16},
        {"Analogue 7", 16},
        {"Analogue 8", 16},
        {"Internal Battery", 16},
        {"Internal Temperature", 16},
        {"Internal Reference Voltage", 16},
    };
    auto signal = std::make_shared<CanTxSignal>();
    // Entry 0 only fills the unused code 0, so 1 to 17 are valid. Any other code gives a default
    // signal, not a null pointer.
    if (code <= 0 || code >= static_cast<std::int16_t>(std::size(kCatalogue)))
        return signal;
    const Entry& entry = kCatalogue[code];
    signal->channel = code;
    signal->name = ulvo::translate(entry.name);
    signal->lengthBits = entry.length;
    // Only the two status bytes have named bits; the other codes leave bits null and the signal
    // without sub-signals.
    const std::unique_ptr<CanTxSubSignalModel> bits = code == 1   ? status1SubSignals()
                                                      : code == 2 ? status2SubSignals()
                                                                  : nullptr;
    // The signal shares ownership of the rows, so they outlive the temporary model that made them.
    if (bits)
        for (int row = 0; row < bits->count(); ++row)
            signal->subSignals.append(bits->element(row));
    return signal;
}

// Each entry is a mask within the status byte, so several can hold at once: 0x11 is "Running"
// together with "25% Free". Bit 0x08 has no entry.
std::unique_ptr<CanTxSubSignalModel> CanTxSignal::status1SubSignals()
{
    return subSignalsOf({{0x01, "Running"},
                         {0x02, "Full"},
                         {0x04, "Looped"},
                         {0x10, "25% Free"},
                         {0x20, "5% Free"},
                         {0x40, "Serial Sync"},
                         {0x80, "Serial Valid"}});
}

// As in the first status byte the values are masks: 0x30 is "Bad Setup" together with "Log
// Overrun". Bits 0x02, 0x40 and 0x80 have no entry.
std::unique_ptr<CanTxSubSignalModel> CanTxSignal::status2SubSignals()
{
    return subSignalsOf({{0x01, "Logging memory error"},
                         {0x04, "No CAN Rx"},
                         {0x08, "No Serial Rx"},
                         {0x10, "Bad Setup"},
                         {0x20, "Log Overrun"}});
}

// Copies the contents but not the binding: the target keeps the item it had, and a copy never
// shares an item with its source.
CanTxSignal& CanTxSignal::operator=(const CanTxSignal& other)
{
    name = other.name;
    channel = other.channel;
    startBit = other.startBit;
    lengthBits = other.lengthBits;
    valueType = other.valueType;
    littleEndian = other.littleEndian;
    // Needed before the clear below, which on self-assignment would empty the very rows to be
    // copied.
    if (&other == this)
        return *this;
    // Old rows that nothing else holds are destroyed here, and those still bound take their items
    // out of the document.
    subSignals.clear();
    for (int row = 0; row < other.subSignals.count(); ++row)
    {
        const CanTxSubSignal& bit = *other.subSignals.element(row);
        // New rows are made instead of sharing the pointers, so that editing or saving one
        // signal's bits leaves the other's alone.
        subSignals.append(std::make_shared<CanTxSubSignal>(bit.value, bit.name));
    }
    return *this;
}

// The copy starts from a new signal, so it is unbound and a save gives it an item of its own.
std::shared_ptr<CanTxSignal> CanTxSignal::clone(const CanTxSignal& other)
{
    auto copy = std::make_shared<CanTxSignal>();
    *copy = other;
    return copy;
}

void CanTxSignal::load(BL5_Item item)
{
    binding.bind(item);
    name = readName(item);
    channel = read<std::int16_t>(item, kVidChannel);
    startBit = read<std::uint8_t>(item, kVidStartBit);
    lengthBits = read<std::uint8_t>(item, kVidLength);
    valueType = read<std::uint8_t>(item, kVidValueType);
    littleEndian = read<std::uint8_t>(item, kVidLittleEndian) != 0;
    // Loaded last, from under the signal's own item; whatever sub-signals the row held before are
    // unbound and replaced.
    loadRows<CanTxSubSignal>(subSignals, item, kTidSubSignal);
}

void CanTxSignal::save(BL5_Item item)
{
    writeName(item, name);
    write<std::int16_t>(item, kVidChannel, channel);
    write<std::uint8_t>(item, kVidStartBit, startBit);
    write<std::uint8_t>(item, kVidLength, lengthBits);
    write<std::uint8_t>(item, kVidValueType, valueType);
    // Stored as one byte of 0 or 1, though load takes any value other than 0 as true.
    write<std::uint8_t>(item, kVidLittleEndian, littleEndian ? 1 : 0);
    saveRows(subSignals, item, kTidSubSignal);
}

// Unbinds the signal and its sub-signals. Leaving the children bound would let them delete their
// items when the rows go, even though the signal's own item was kept.
void CanTxSignal::detach()
{
    binding.detach();
    detachRows(subSignals);
}

ulvo::String CanTxSignal::subSignalList() const
{
    return joined(subSignals, L", ", [](const CanTxSubSignal& bit) { return bit.text(); });
}

ulvo::String CanTxSignal::subSignalLines() const
{
    return joined(subSignals, L"\r\n", [](const CanTxSubSignal& bit) { return bit.text(); });
}

void CanTxMessage::load(BL5_Item item)
{
    // The result is not needed: an item with neither form of identifier leaves id as it was, which
    // for a row from loadRows is its initial value.
    readCanId(item, id);
    dlc = read<std::uint8_t>(item, kVidDlc);
    rateMs = read<std::int16_t>(item, kVidRate);
    binding.bind(item);
    loadRows<CanTxSignal>(signals, item, kTidSignal);
}

void CanTxMessage::save(BL5_Item item)
{
    // The name is made anew from the identifier at each save and load does not read it, so a name
    // set in any other way is overwritten.
    writeName(item, ulvo::String(L"Message: %1").arg(ulvo::formatCanId(id, 0)));
    writeCanId(item, id);
    write<std::uint8_t>(item, kVidDlc, dlc);
    write<std::int16_t>(item, kVidRate, rateMs);
    saveRows(signals, item, kTidSignal);
}

void CanTxMessage::detach()
{
    binding.detach();
    detachRows(signals);
}

ulvo::String CanTxMessage::signalList() const
{
    return joined(signals, L", ", [](const CanTxSignal& signal) { return signal.name; });
}

void CanTxChannel::load(BL5_Item item)
{
    binding.bind(item);
    // The port takes 2 bytes in the item but 1 in the row, so only its low 8 bits are kept.
    port = static_cast<std::uint8_t>(read<std::uint16_t>(item, kVidPort));
    loadRows<CanTxMessage>(messages, item, kTidMessage);
}

void CanTxChannel::save(BL5_Item item)
{
    // Ports count from 0 and names from 1, so port 0 is called "CAN TX 1".
    writeName(item, ulvo::translate("CAN TX %1").arg(static_cast<int>(port) + 1));
    write<std::uint16_t>(item, kVidPort, port);
    saveRows(messages, item, kTidMessage);
}

void CanTxChannel::detach()
{
    binding.detach();
    detachRows(messages);
}

// Creates the channel on first use. Since the map lookup itself adds an empty entry, it is filled
// at once; clear and save use the entries without a null test.
std::shared_ptr<CanTxChannel>& CanTxSetup::channelForPort(std::uint8_t port)
{
    std::shared_ptr<CanTxChannel>& channel = m_channels[port];
    if (!channel)
        channel = std::make_shared<CanTxChannel>(port);
    return channel;
}

// Forgets the channels but keeps their items: without the detach, destroying the rows would delete
// them from the document.
void CanTxSetup::clear()
{
    for (auto& [port, channel] : m_channels)
        channel->detach();
    m_channels.clear();
}

void CanTxSetup::load(BL5_Item loggerItem)
{
    // Comes first, so that nothing of the previous setup is left when the new one has no transmit
    // root.
    clear();
    BL5_Item root = loggerItem ? BL5_getItem(loggerItem, kTidRoot, 0) : nullptr;
    // A null logger item ends here too: the setup is then empty and the flag back at its default.
    if (!root || BL5_isItemDetached(root))
    {
        legacyModeOff = false;
        return;
    }
    legacyModeOff = read<std::uint8_t>(root, kVidLegacyOff) != 0;
    const int count = BL5_getItemCount(root, kTidChannel);
    for (int i = 0; i < count; ++i)
    {
        BL5_Item item = BL5_getItem(root, kTidChannel, i);
        // The port is read ahead of the load because it is the key that finds or creates the
        // channel.
        channelForPort(static_cast<std::uint8_t>(read<std::uint16_t>(item, kVidPort)))->load(item);
    }
}

void CanTxSetup::save(BL5_Item loggerItem)
{
    if (!loggerItem)
        return;
    // An existing root is reused; one is appended only when there is none, even if the setup has
    // no channels to save.
    BL5_Item root = BL5_getItem(loggerItem, kTidRoot, 0);
    if (!root)
        root = appendChild(loggerItem, kTidRoot);
    if (!root || BL5_isItemDetached(root))
        return;
    write<std::uint8_t>(root, kVidLegacyOff, legacyModeOff ? 1 : 0);
    for (auto& [port, channel] : m_channels)
    {
        BL5_Item item = channel->binding.item();
        if (!item)
        {
            // As in saveRows, a channel the store refuses is skipped and the others are still
            // saved. Channels are not moved into an order afterwards, because load finds them by
            // port and not by position.
            item = appendChild(root, kTidChannel);
            if (!item)
                continue;
            channel->binding.bind(item);
        }
        channel->save(item);
    }
}

} // namespace ryn
