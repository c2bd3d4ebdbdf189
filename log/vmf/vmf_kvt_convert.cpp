/*
 * Produces a setup for another logger type from an existing one, in one of two ways. The short way
 * copies the whole setup and changes its type number. The long way builds a new setup and carries
 * over sensors, inputs, maths, outputs, options and CAN transmit messages, adding a warning for
 * what the target cannot take. While it copies, it records which new object stands for which
 * source object, and later steps use that record to redirect links into the new setup. Tables at
 * the end pair type numbers with converter functions of one common signature.
 */
#include "vmf_kvt_convert.h"

#include "vmf_kvt_loggertypes.h"

#include "ulvo_canid.h"
#include "ulvo_stringarg.h"

#include <map>
#include <set>

namespace ryn
{

namespace
{

// Serves a single conversion, because run() moves the result out at the end. The source is held by
// reference and the maps are keyed by addresses of its objects, so it must stay alive and keep its
// rows while run() works.
class Conversion
{
public:
    Conversion(LoggerSetupKvt& source, std::uint16_t target) : m_source(source), m_target(target) {}

    // The order of steps matters. Sensors come before channels, which look up their sensor copies;
    // all channels are copied before relink(), which needs the full map; outputs enter the
    // container only after that. Options come late because their conditions refer to copied
    // channels.
    KvtConversion run()
    {
        m_result.setup = std::make_unique<LoggerSetupKvt>();
        LoggerSetupKvt& made = *m_result.setup;
        // Fixed-slot loggers come with their own input tables; the display alias composes
        // nothing and has no CAN port.
        const bool fixedTables = !kvt::isRk1Family(m_target) && m_target != kvt::kPx10Alias;
        made.newSetup(fixedTables ? m_target : 0);
        made.setLoggerType(m_target);
        made.setRateModelFor(m_target);
        // Collected before anything from the source is added, so the list holds the target's own
        // rows alone. Whether it is empty later decides how inputs are converted.
        for (const LogChannelInfo::Ptr& row : made.canInputs().elements())
            m_slots.push_back(row);
        copySensors();
        copyInputs();
        copyMaths();
        copyOutputs();
        relink();
        leaveOrphansOff();
        addOutputs();
        copyOptions();
        copyCanTransmit();
        made.file().setDescription(m_source.file().description());
        made.file().setNotesXml(m_source.file().notesXml());
        made.rebuildTables();
        // The explicit move is needed because a member is not moved implicitly on return, and the
        // unique_ptr inside cannot be copied.
        return std::move(m_result);
    }

private:
    // Records a warning and nothing more; the caller skips the item and the conversion goes on.
    void drop(const char* kind, const ulvo::String& name)
    {
        m_result.issues.add(ulvo::logging::Level::Warning,
                            ulvo::translate("%0 '%1' is not supported by %2 and was not converted")
                                .arg(ulvo::translate(kind))
                                .arg(name)
                                .arg(loggerTypeName(m_target)));
    }

    // Gives null for a channel without a sensor as well as for a sensor that was not copied.
    ulvo::RCPtr<LogSensorInfo> sensorFor(const ulvo::RCPtr<LogSensorInfo>& original) const
    {
        const auto found = m_sensors.find(original.get());
        return found == m_sensors.end() ? ulvo::RCPtr<LogSensorInfo>() : found->second;
    }

    // Whether the target puts the input in a table it has.
    bool accepts(const LogChannelInfo& input) const
    {
        const LoggerSetupKvt& made = *m_result.setup;
        const int port = xcpfields::port(input);
        // Checked before the other kinds, so a CCP or XCP input is judged by its port's protocol
        // support alone.
        if (input.flags.ccp || input.flags.xcp)
            return made.hasXcpCcp(port);
        if (input.sourceKind == 252 || input.sourceKind == 253)
            return m_target == kvt::kEcuLogger;
        // The cast turns a negative port into a very large number, so -1 fails the comparison
        // without a separate test.
        if (made.isCanInput(input))
            return static_cast<unsigned>(port) < made.canPortCount();
        return made.isAnalogueInput(input) || made.isSpeedInput(input) || made.isInternalInput(input) ||
               made.isSerialInput(input);
    }

    // Each sensor is cloned so that the two setups share none, and the source's bookmark is not
    // carried over. The map lets channels that share a sensor share its clone as well.
    void copySensors()
    {
        for (std::size_t i = 0; i < m_source.sensorCount(); ++i)
        {
            const ulvo::RCPtr<LogSensorInfo> original = m_source.sensorAt(i);
            ulvo::RCPtr<LogSensorInfo> clone(original->clone());
            clone->bookmark = LogSensorInfo::kNoBookmark;
            m_sensors[original.get()] = clone;
            m_result.setup->addSensorToContainer(clone);
        }
    }

    // Targets with CAN rows of their own take a different path, where existing rows are filled in.
    // Otherwise every accepted input is copied and added, and the rest are reported.
    void copyInputs()
    {
        if (!m_slots.empty())
            return fillSlots();
        for (std::size_t i = 0; i < m_source.inputCount(); ++i)
        {
            const LogChannelInfo::Ptr original = m_source.inputAt(i);
            if (!accepts(*original))
            {
                drop("Input", original->name);
                continue;
            }
            const LogChannelInfo::Ptr copy = copyOf(original);
            // Remembered so that relink() leaves the derived list of this copy for the container
            // to fill.
            m_inputs.insert(copy.get());
            m_result.setup->addInputToContainer(copy);
        }
    }

    // The target's own CAN rows take the source's CAN inputs in order; its other inputs stay
    // as the type defines them, and a source input of the same name stands in for them.
    void fillSlots()
    {
        // Counts the rows used so far. With three rows and five CAN inputs in the source, the
        // first three are placed and the other two are reported as dropped.
        std::size_t next = 0;
        for (std::size_t i = 0; i < m_source.inputCount(); ++i)
        {
            const LogChannelInfo::Ptr original = m_source.inputAt(i);
            if (!m_source.isCanInput(*original))
            {
                // Nothing is copied here, but the mapping lets outputs and conditions that use the
                // source input find the target's own one.
                if (const LogChannelInfo::Ptr same = m_result.setup->findInput(original->name))
                    m_channels[original.get()] = same;
                else
                    drop("Input", original->name);
                continue;
            }
            if (next == m_slots.size())
            {
                drop("Input", original->name);
                continue;
            }
            const LogChannelInfo::Ptr& row = m_slots[next++];
            // Only these three fields are overwritten; everything else in the row remains as the
            // target defined it. The row is entered in m_channels but not in m_copies, so relink()
            // does not touch its base or derived list.
            row->name = original->name;
            row->address = original->address;
            row->sourceWord = original->sourceWord;
            m_channels[original.get()] = row;
        }
    }

    // Registers the clone twice: in m_channels for lookups by source channel, and in m_copies for
    // the pass that relinks every clone. Until that pass has run, the links of the clone must not
    // be relied on.
    LogChannelInfo::Ptr copyOf(const LogChannelInfo::Ptr& original)
    {
        auto clone = std::make_shared<LogChannelInfo>(*original);
        clone->replaceSensor(sensorFor(original->sensor()));
        m_channels[original.get()] = clone;
        m_copies.emplace_back(original, clone);
        return clone;
    }

    // Maths first, so that outputs based on them find their copies.
    void copyMaths()
    {
        for (std::size_t i = 0; i < m_source.mathsCount(); ++i)
            m_result.setup->file().addMathChannel(copyOf(m_source.mathsAt(i)));
    }

    // An output whose base the target cannot hold keeps its settings without a base.
    void copyOutputs()
    {
        // Held back in m_outputs rather than added at once, since their bases are not set yet.
        for (std::size_t i = 0; i < m_source.outputCount(); ++i)
            m_outputs.push_back(copyOf(m_source.outputAt(i)));
    }

    // An output reading a row the target did not take records nothing: it stays, not logged,
    // and the user hears which.
    void leaveOrphansOff()
    {
        for (std::size_t i = 0; i < m_source.outputCount(); ++i)
        {
            const LogChannelInfo::Ptr original = m_source.outputAt(i);
            const LogChannelInfo::Ptr lost = lostSource(original);
            if (!lost)
                continue;
            // The lookup cannot throw, because copyOutputs() has registered a copy for every
            // source output.
            m_channels.at(original.get())->logRate = LogRate(LogRate::Kind::Off);
            m_result.issues.add(ulvo::logging::Level::Warning,
                                ulvo::translate("Output '%0' reads '%1', which was not converted, and is "
                                                "no longer logged")
                                    .arg(original->name)
                                    .arg(lost->name));
        }
    }

    // The first row along the output's chain of bases that has no copy; none when all have one.
    LogChannelInfo::Ptr lostSource(const LogChannelInfo::Ptr& output) const
    {
        // Deep enough for any real chain; a ring of bases ends here.
        constexpr int kMaxChain = 64;
        // Walks the source's chain, not the copies, since a missing base is already cut off there.
        // If an output reads a maths channel that reads a dropped input, the maths channel has a
        // copy and the input does not, so the input is returned.
        LogChannelInfo::Ptr link = output;
        for (int depth = 0; depth < kMaxChain && link; ++depth)
        {
            LogChannelInfo::Ptr base = link->getBase();
            if (base && !m_channels.count(base.get()))
                return base;
            link = std::move(base);
        }
        return nullptr;
    }

    // Once relinked, so that the container stores each output with its new base. A fixed-slot
    // type's own output of the same name gives way to the source's.
    void addOutputs()
    {
        LoggerSetupKvt& made = *m_result.setup;
        for (const LogChannelInfo::Ptr& output : m_outputs)
        {
            // Removed before the source's output is added, so that the name does not occur twice.
            if (const LogChannelInfo::Ptr own = made.findOutput(output->name))
                made.removeOutput(own);
            made.addOutputToContainer(output);
        }
    }

    // Bases and derived lists point at the copies, never back into the source.
    void relink()
    {
        // Covers each channel made by copyOf(). A base that is null or was not converted leaves
        // the clone without a base.
        for (const auto& [original, clone] : m_copies)
        {
            const LogChannelInfo::Ptr base = original->getBase();
            const auto found = base ? m_channels.find(base.get()) : m_channels.end();
            clone->setBase(found == m_channels.end() ? LogChannelInfo::Ptr() : found->second);
            clone->clearDerived();
            // An input's outputs join its list as the container takes them.
            if (m_inputs.count(clone.get()))
                continue;
            // Derived channels without a copy are left out, so the list holds only channels of the
            // new setup.
            for (const LogChannelInfo::Ptr& derived : original->derived())
                if (const auto copy = m_channels.find(derived.get()); copy != m_channels.end())
                    clone->addDerived(copy->second);
        }
    }

    void copyOptions()
    {
        // Works on a local block whose conditions still name source channels; each is redirected
        // before the block is stored.
        vmf::LoggerOptions block = m_source.optionBlock();
        const auto repoint = [this](vmf::LoggerCondition& condition)
        {
            // A condition without a channel is left alone. One whose channel has no counterpart
            // ends up with null, so it does not keep pointing into the source.
            if (!condition.channel)
                return;
            const auto found = m_channels.find(condition.channel.get());
            condition.channel = found == m_channels.end() ? nullptr : found->second;
        };
        const auto repointPair = [&repoint](vmf::LoggerConditionPair& pair)
        {
            repoint(pair.first);
            repoint(pair.second);
        };
        repointPair(block.startConditions);
        repointPair(block.stopConditions);
        for (vmf::LoggerConditionPair& pair : block.lights)
            repointPair(pair);
        repoint(block.trigger.condition);
        // Stored as it is: the serial inputs were copied with the rest.
        m_result.setup->file().setLoggerOptions(block);
    }

    // Messages are carried over only if the target belongs to the Rk3 family and has the port.
    // With two ports, messages on ports 0 and 1 are copied and those on port 2 are reported one by
    // one under their CAN id. The legacy mode setting is copied in either case.
    void copyCanTransmit()
    {
        const CanTxSetup& from = m_source.file().canTransmit();
        CanTxSetup& to = m_result.setup->file().canTransmit();
        to.legacyModeOff = from.legacyModeOff;
        const bool holds = kvt::isRk3Family(m_target);
        for (const auto& [port, channel] : from.channels())
        {
            const bool portFits = holds && port < m_result.setup->canPortCount();
            for (int row = 0; row < channel->messages.count(); ++row)
            {
                const CanTxMessage& message = *channel->messages.element(row);
                if (!portFits)
                {
                    drop("CAN transmit message", ulvo::formatCanId(message.id, 0));
                    continue;
                }
                to.channelForPort(port)->messages.append(copyOf(message));
            }
        }
    }

    // Creates new objects at every level, from message to signal to sub-signal, so changing a row
    // in one setup does not alter the other.
    static std::shared_ptr<CanTxMessage> copyOf(const CanTxMessage& message)
    {
        auto made = std::make_shared<CanTxMessage>();
        made->id = message.id;
        made->dlc = message.dlc;
        made->rateMs = message.rateMs;
        for (const auto& signal : message.signals.elements())
        {
            auto copy = std::make_shared<CanTxSignal>();
            copy->name = signal->name;
            copy->channel = signal->channel;
            copy->startBit = signal->startBit;
            copy->lengthBits = signal->lengthBits;
            copy->valueType = signal->valueType;
            copy->littleEndian = signal->littleEndian;
            for (const auto& bit : signal->subSignals.elements())
                copy->subSignals.append(std::make_shared<CanTxSubSignal>(bit->value, bit->name));
            made->signals.append(copy);
        }
        return made;
    }

    LoggerSetupKvt& m_source;
    std::uint16_t m_target;
    KvtConversion m_result;
    // Keyed by the source's sensor, with its clone as the value.
    std::map<const LogSensorInfo*, ulvo::RCPtr<LogSensorInfo>> m_sensors;
    // Maps a source channel to whatever stands for it in the target: a clone, a filled CAN row or
    // an existing input of the same name. A missing entry means the channel was not converted, and
    // several steps depend on that meaning.
    std::map<const LogChannelInfo*, LogChannelInfo::Ptr> m_channels;
    // Source and clone side by side, in the order they were copied.
    std::vector<std::pair<LogChannelInfo::Ptr, LogChannelInfo::Ptr>> m_copies;
    // Holds the clones of inputs, not their originals.
    std::set<const LogChannelInfo*> m_inputs;
    // The target's own CAN rows, in table order.
    std::vector<LogChannelInfo::Ptr> m_slots;
    std::vector<LogChannelInfo::Ptr> m_outputs;
};

} // namespace

KvtConversion convertSetupGeneric(LoggerSetupKvt& source, std::uint16_t targetType)
{
    return Conversion(source, targetType).run();
}

namespace
{

// Keeps everything in the setup and changes only the type number, so no row is checked against the
// target and no warnings arise.
std::unique_ptr<LoggerSetupKvt> retyped(const LoggerSetupKvt& source, std::uint16_t type)
{
    std::unique_ptr<LoggerSetupKvt> made = source.copy();
    made->file().setFileType(type);
    return made;
}

// Makes the target type part of the function itself, so that a plain function pointer in the table
// can stand for it. Only the setup is handed on, as the signature has no place for the issue list.
template<std::uint16_t Type>
std::unique_ptr<LoggerSetupKvt> convertGenericTo(LoggerSetupKvt& source)
{
    return convertKvtSetupGeneric(source, Type).setup;
}

// This wrapper and the next exist because function pointer types must match exactly: the table's
// functions take a non-const reference, the public converters a const one.
std::unique_ptr<LoggerSetupKvt> toRk1(LoggerSetupKvt& source)
{
    return convertKvtSetupToRk1(source);
}

std::unique_ptr<LoggerSetupKvt> toRk2(LoggerSetupKvt& source)
{
    return convertKvtSetupToRk2(source);
}

// Each table ends with a zero type and a null function, which is how a reader finds its end, as no
// length is passed along.
constexpr KvtConversionEntry kFromRk1[] = {{kvt::kRk2, &toRk2}, {0, nullptr}};
constexpr KvtConversionEntry kFromRk2[] = {{kvt::kRk1, &toRk1}, {0, nullptr}};
// The number appears twice in each row, as the type and as the template argument, and both must
// agree, or the entry would yield a setup of another type than it lists.
constexpr KvtConversionEntry kGeneric[] = {{25, &convertGenericTo<25>},
                                           {28, &convertGenericTo<28>},
                                           {30, &convertGenericTo<30>},
                                           {31, &convertGenericTo<31>},
                                           {10, &convertGenericTo<10>},
                                           {3, &convertGenericTo<3>},
                                           {22, &convertGenericTo<22>},
                                           {12, &convertGenericTo<12>},
                                           {2, &convertGenericTo<2>},
                                           {14, &convertGenericTo<14>},
                                           {15, &convertGenericTo<15>},
                                           {26, &convertGenericTo<26>},
                                           {0, nullptr}};

} // namespace

std::unique_ptr<LoggerSetupKvt> convertKvtSetupToRk1(const LoggerSetupKvt& source)
{
    return retyped(source, kvt::kRk1);
}

std::unique_ptr<LoggerSetupKvt> convertKvtSetupToRk2(const LoggerSetupKvt& source)
{
    return retyped(source, kvt::kRk2);
}

// Returns null, not an empty table, for a type other than these two, so the result has to be
// checked before it is walked. The tables are static and must not be freed.
const KvtConversionEntry* fullKvtConversions(std::uint16_t sourceType)
{
    if (sourceType == kvt::kRk1)
        return kFromRk1;
    return sourceType == kvt::kRk2 ? kFromRk2 : nullptr;
}

const KvtConversionEntry* genericKvtConversions()
{
    return kGeneric;
}

} // namespace ryn
