/*
 * Imports the selected frames of a CAN database as message items below a CAN protocol item of a
 * setup file. apply works in two passes: plan settles every name and conflict without touching the
 * setup, then addMessage writes the planned messages inside one undo step. MessageContent fills
 * each message with its multiplexor, groups and signals. New items are made through appendAllowed,
 * which asks the schema first and counts refusals in the shared result. An error in the second
 * pass makes StepGuard take the setup back to its earlier undo position.
 */
#include "can_kpsimport.h"

#include "can_signalfields.h"

#include "setup_class.h"
#include "setup_item.h"
#include "setup_itemvalues.h"
#include "setup_kpsids.h"
#include "setup_setupfile.h"
#include "setup_undoscope.h"

#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"
#include "ulvo_stringarg.h"
#include "ulvo_unitid.h"

#include <map>
#include <utility>

namespace ryn
{

namespace
{

constexpr std::uint16_t kTidMessage = 245;
constexpr std::uint16_t kTidMultiplexor = 233;
constexpr std::uint16_t kTidMuxGroup = 278;
constexpr std::uint16_t kTidSignal = 246;
constexpr std::uint16_t kVidCanId = 10063;
constexpr std::uint16_t kVidMessageLength = 1044;
constexpr std::uint16_t kVidBitLength = 6074;
constexpr std::uint16_t kVidMuxValue = 10034;
constexpr std::uint16_t kVidGain = 1011;
constexpr std::uint16_t kVidOffset = 1012;
// Data-type codes as the schema names them.
constexpr std::uint32_t kUnsigned = 1;
constexpr std::uint32_t kSigned = 2;
constexpr std::uint32_t kFloat = 3;

ulvo::String textOf(const std::string& text)
{
    return ulvo::fromUtf8(text.c_str());
}

// An empty text writes nothing, so the item keeps what it has for that value.
void setText(const kps::Item& item, std::uint16_t vid, const std::string& text)
{
    if (!text.empty())
        BL5_setUtf8(item.handle(), vid, text.c_str());
}

void setDouble(const kps::Item& item, std::uint16_t vid, double value)
{
    BL5_setValue(item.handle(), vid, &value, sizeof value);
}

// A new child of the type where the parent's schema class takes one; none where it does not.
kps::Item appendAllowed(const kps::Item& parent, std::uint16_t type, int& refused)
{
    // A refusal is counted, not thrown: the caller gets an empty item, has to test it, and leaves
    // out whatever would have stood below it.
    const kps::Class* parentClass = parent.schemaClass();
    const kps::ClassCollection* entry = parentClass ? parentClass->collectionForType(type) : nullptr;
    if (entry == nullptr || !entry->canAdd(parent))
    {
        ++refused;
        return {};
    }
    return parent.appendChild(type);
}

// Where a field lies in the frame: its name, least significant bit, length and byte order.
void writeField(const kps::Item& item, const sdb::SignalSpec& spec)
{
    BL5_setUtf8(item.handle(), kps::VID_NAME, spec.name.c_str());
    // The database's start bit depends on the byte order, so it is converted to the position of
    // the lowest bit before it is stored.
    item.setInt16(kps::VID_START_BIT, static_cast<std::uint16_t>(
                                          lsbBitPosition(spec.startBit, spec.bitLength, spec.bigEndian())));
    item.setByte(kVidBitLength, static_cast<std::uint8_t>(spec.bitLength));
    item.setByte(kps::VID_LITTLE_ENDIAN, spec.bigEndian() ? 0 : 1);
    setText(item, kps::VID_DESCRIPTION, spec.comment);
}

// What the raw value means: its type, scaling, units and range.
void writeMeaning(const kps::Item& item, const sdb::SignalSpec& spec)
{
    // A nonzero value type means floating point and is tested first, so the sign matters only for
    // integers.
    kps::setDataType(item.handle(), spec.valueType != 0 ? kFloat : spec.isSigned() ? kSigned : kUnsigned);
    setDouble(item, kVidGain, spec.factor);
    setDouble(item, kVidOffset, spec.offset);
    if (!spec.unit.empty())
        BL5_setUtf16(
            item.handle(), kps::VID_UNIT_ID,
            Brindle5::toUtf16(ulvo::units::UnitID(textOf(spec.unit), ulvo::String()).toString()).c_str());
    // Database files commonly write 0 and 0 for a signal without a range; such a pair, or a
    // reversed one, is not stored as limits.
    if (spec.maximum > spec.minimum)
    {
        setDouble(item, kps::VID_MINIMUM, spec.minimum);
        setDouble(item, kps::VID_MAXIMUM, spec.maximum);
    }
}

// Returns the frame's first multiplexor whether it is selected or not, as write may need it for
// the signals that depend on it.
const sdb::Signal* multiplexorOf(const sdb::Frame& frame)
{
    for (std::size_t s = 0; s < frame.signalCount(); ++s)
        if (frame.signal(s)->spec().multiplexor())
            return frame.signal(s);
    return nullptr;
}

bool anyMultiplexedSelected(const sdb::Frame& frame)
{
    for (std::size_t s = 0; s < frame.signalCount(); ++s)
        if (frame.signal(s)->selected() && frame.signal(s)->spec().multiplexed())
            return true;
    return false;
}

// The message's items below it: the multiplexor with one group per value that a ticked signal
// uses, then the frame's other ticked signals.
class MessageContent
{
public:
    MessageContent(const kps::Item& message, const sdb::Frame& frame, int& refused)
        : m_message(message), m_frame(frame), m_refused(refused)
    {
    }

    void write()
    {
        const sdb::Signal* multiplexor = multiplexorOf(m_frame);
        // An unselected multiplexor is still written when a selected signal depends on it, since
        // the groups hang below it. It has to exist before the loop, where writeSignal looks for
        // it. If the schema refuses it, m_multiplexor stays empty and the multiplexed signals go
        // into the message itself.
        if (multiplexor && (multiplexor->selected() || anyMultiplexedSelected(m_frame)))
            if ((m_multiplexor = appendAllowed(m_message, kTidMultiplexor, m_refused)))
                writeField(m_multiplexor, multiplexor->spec());
        for (std::size_t s = 0; s < m_frame.signalCount(); ++s)
        {
            const sdb::Signal& signal = *m_frame.signal(s);
            if (signal.selected() && !signal.spec().multiplexor())
                writeSignal(signal.spec());
        }
    }

private:
    void writeSignal(const sdb::SignalSpec& spec)
    {
        // A multiplexed signal without a multiplexor in its frame stands in the message itself.
        const kps::Item parent =
            spec.multiplexed() && m_multiplexor ? groupFor(spec.multiplexerValue) : m_message;
        // Empty when the group was refused; the signal is then left out without being counted
        // again.
        if (!parent)
            return;
        const kps::Item signal = appendAllowed(parent, kTidSignal, m_refused);
        if (!signal)
            return;
        writeField(signal, spec);
        writeMeaning(signal, spec);
    }

    // Makes the group for a multiplexer value at its first use and returns the same one
    // afterwards: three signals with value 5 share one group named "m=5".
    kps::Item groupFor(std::uint32_t value)
    {
        const auto found = m_groups.find(value);
        if (found != m_groups.end())
            return found->second;
        const kps::Item group = appendAllowed(m_multiplexor, kTidMuxGroup, m_refused);
        if (group)
        {
            BL5_setUtf8(group.handle(), kps::VID_NAME, ("m=" + std::to_string(value)).c_str());
            group.setInt32(kVidMuxValue, value);
        }
        // A refused group is stored too, as an empty item, so the refusal counts once per value
        // and not once per signal.
        return m_groups[value] = group;
    }

    const kps::Item& m_message;
    const sdb::Frame& m_frame;
    int& m_refused;
    kps::Item m_multiplexor;
    std::map<std::uint32_t, kps::Item> m_groups;
};

// Undoes the open step when the work in it fails.
class StepGuard
{
public:
    // Takes the undo position before the step is opened, so it has to be constructed ahead of the
    // SetupUndoScope. Without a setup file it does nothing.
    explicit StepGuard(kps::SetupFile* file) : m_file(file), m_start(file ? file->undoPosition() : 0) {}
    ~StepGuard()
    {
        // Reached without done only when an exception passes through; everything written since the
        // start is then undone.
        if (m_file && !m_done)
            m_file->setUndoPosition(m_start);
    }
    StepGuard(const StepGuard&) = delete;
    StepGuard& operator=(const StepGuard&) = delete;

    void done() { m_done = true; }

private:
    kps::SetupFile* m_file;
    int m_start;
    bool m_done = false;
};

} // namespace

CanDatabaseKpsImport::CanDatabaseKpsImport(BL5_Item protocol, const sdb::Database& database,
                                           A2LImport::NameConflictQuestion question)
    : m_protocol(protocol), m_database(database), m_resolver(std::move(question))
{
}

CanKpsImportResult CanDatabaseKpsImport::apply()
{
    const kps::Item protocol(m_protocol);
    // The item may have been deleted since the import object was made, so the handle is checked
    // before it is used.
    if (!protocol)
        throw ulvo::Exception(ulvo::translate("The CAN protocol to import into is no longer in the setup."));
    const kps::Class* protocolClass = protocol.schemaClass();
    if (!protocolClass || !protocolClass->collectionForType(kTidMessage))
        throw ulvo::Exception(ulvo::translate("\"%0\" takes no CAN messages.").arg(textOf(protocol.name())));
    // Cleared so that a second call does not add the messages of the first one again.
    m_result = {};
    m_planned.clear();
    // All questions are asked here, before the undo step opens, so a cancel leaves the setup
    // unchanged.
    plan();
    // With nothing to write no undo step is opened; the result still carries the number of skipped
    // frames.
    if (m_planned.empty())
        return m_result;
    kps::SetupFile* file = protocol.setupFile();
    StepGuard guard(file);
    {
        // The inner block closes the undo step before the guard is released, or before the guard
        // rolls back when an exception passes.
        kps::SetupUndoScope scope(file, ulvo::translate("Import DBC"));
        for (const PlannedMessage& planned : m_planned)
            addMessage(planned);
    }
    guard.done();
    return m_result;
}

void CanDatabaseKpsImport::plan()
{
    for (std::size_t n = 0; n < m_database.networkCount(); ++n)
    {
        const sdb::Network& network = *m_database.network(n);
        if (!network.selected())
            continue;
        for (std::size_t f = 0; f < network.frameCount(); ++f)
            if (const sdb::Frame& frame = *network.frame(f); frame.selected() && frame.checkState() != 0)
                planFrame(frame);
    }
}

void CanDatabaseKpsImport::planFrame(const sdb::Frame& frame)
{
    PlannedMessage planned{&frame, frame.name(), nullptr};
    const kps::Item protocol(m_protocol);
    kps::Item existing;
    // Stops at the first message of that name, which is the one an overwrite replaces.
    for (int m = 0, count = protocol.childCount(kTidMessage); m < count && !existing; ++m)
        if (const kps::Item message = protocol.child(kTidMessage, m);
            message && message.name() == planned.name)
            existing = message;
    if (existing)
    {
        const std::string alternative = m_resolver.mayRename() ? keepBothName(planned.name) : std::string();
        switch (m_resolver.resolve(textOf(planned.name), textOf(alternative)))
        {
        case A2LImport::SkipNewItem:
            ++m_result.skipped;
            return;
        case A2LImport::KeepBoth:
            planned.name = alternative;
            break;
        case A2LImport::OverwriteExisting:
            // Only the handle is noted; the old message stays until addMessage has written the new
            // one.
            planned.replaced = existing.handle();
            break;
        default:
            throw ulvo::OperationAbortedException();
        }
    }
    else if (isTaken(planned.name))
        // Two frames of one name in the file: the second is kept beside the first.
        planned.name = keepBothName(planned.name);
    m_planned.push_back(std::move(planned));
}

// Counts up from the first number that renamePattern gives until a name is free both in the setup
// and in the plan.
std::string CanDatabaseKpsImport::keepBothName(const std::string& name) const
{
    const auto [pattern, first] = kps::renamePattern(textOf(name));
    for (int number = first;; ++number)
    {
        const std::string candidate = ulvo::String(pattern).arg(number).toString().utf8_string();
        if (!isTaken(candidate))
            return candidate;
    }
}

bool CanDatabaseKpsImport::isTaken(const std::string& name) const
{
    const kps::Item protocol(m_protocol);
    for (int m = 0, count = protocol.childCount(kTidMessage); m < count; ++m)
        if (protocol.child(kTidMessage, m).name() == name)
            return true;
    // Planned messages are not in the setup yet, so without this check two frames of the import
    // could end up with the same name.
    for (const PlannedMessage& planned : m_planned)
        if (planned.name == name)
            return true;
    return false;
}

void CanDatabaseKpsImport::addMessage(const PlannedMessage& planned)
{
    const kps::Item protocol(m_protocol);
    const kps::Item message = appendAllowed(protocol, kTidMessage, m_result.refused);
    // When the schema refuses the new message, the one it was to replace stays as it is.
    if (!message)
        return;
    const sdb::Frame& frame = *planned.frame;
    BL5_setUtf8(message.handle(), kps::VID_NAME, planned.name.c_str());
    message.setInt32(kVidCanId, frame.id());
    message.setInt16(kVidMessageLength, frame.dlc());
    setText(message, kps::VID_DESCRIPTION, frame.comment());
    MessageContent(message, frame, m_result.refused).write();
    if (kps::Item replaced(planned.replaced); replaced)
    {
        // The new message takes the place of the one it replaces.
        BL5_moveItem(message.handle(), Brindle5::Item(replaced.handle()).index());
        replaced.remove();
        ++m_result.replaced;
    }
    else
        ++m_result.added;
}

} // namespace ryn
