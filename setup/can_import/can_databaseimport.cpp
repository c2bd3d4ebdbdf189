/*
 * Brings the selected signals of a CAN database into a logger setup, with a temporary copy of the
 * setup to load back if the work throws. importCanDatabase counts the signals, asks about standard
 * outputs and calls runImport, which makes the copy and runs CanDatabaseKvtImport::apply. That
 * walks the selected frames and gives each its own CanFrameKvtImport, whose steps depend on their
 * order: words used, inputs found or built, raw word outputs, then the signals. The steps pass
 * their results on in m_used, m_inputs and m_rawOutputs, while one name conflict resolver is
 * shared by all frames.
 */
#include "can_databaseimport.h"

#include "can_setupchannels.h"
#include "can_signalcount.h"

#include "ulvo_exception.h"
#include "ulvo_fs_file.h"
#include "ulvo_stringarg.h"
#include "ulvo_tempfile.h"

#include <utility>

namespace ryn
{

namespace
{

constexpr std::int32_t kTwoByteVector = 0x8002;
constexpr std::uint8_t kNoFormat = 10;
constexpr std::uint32_t kSigned32Value = 132;

ulvo::String utf8Text(const std::string& text)
{
    return ulvo::fromUtf8(text.c_str());
}

// The period becomes an exact fraction of a second, without rounding: 20 gives 20/1000.
LogRate fixedMilliseconds(std::int64_t period)
{
    return LogRate::fixed(ulvo::Rational(period, 1000));
}

// A definition the setup already holds takes the place of a fresh one: it keeps only what ties it
// to the setup file.
void overwriteDefinition(LogChannelInfo& existing, const LogChannelInfo& fresh)
{
    // Read before assign and put back after it, so the channel keeps its identity in the setup
    // file whatever assign copies.
    const std::int32_t bookmark = existing.storageBookmark;
    const ulvo::Uuid guid = existing.guid;
    existing.assign(fresh);
    existing.setBase(fresh.getBase());
    existing.storageBookmark = bookmark;
    existing.guid = guid;
}

// Puts the listed fields back to the values of a new sensor, in place, so that whatever holds this
// object goes on holding it. Without this a reused sensor could keep an old text table beside its
// new scaling. The name is left alone here; sensorFor sets it.
void resetSensor(LogSensorInfo& sensor)
{
    const LogSensorInfo fresh;
    sensor.byteSelect = fresh.byteSelect;
    sensor.description = fresh.description;
    sensor.size = fresh.size;
    sensor.bitmask = fresh.bitmask;
    sensor.min = fresh.min;
    sensor.max = fresh.max;
    sensor.scaling = fresh.scaling;
    sensor.flags = fresh.flags;
    sensor.typeCode = fresh.typeCode;
    sensor.table = fresh.table;
    sensor.textTable = fresh.textTable;
    sensor.bitStrings = fresh.bitStrings;
    sensor.kindParameter = fresh.kindParameter;
    sensor.formatText = fresh.formatText;
    sensor.formatter = fresh.formatter;
    sensor.mathFunction = fresh.mathFunction;
    sensor.mathTokens = fresh.mathTokens;
    sensor.unit = fresh.unit;
    sensor.resampleMs = fresh.resampleMs;
}

// The backup is removed on every path out of the import.
class SetupBackup
{
public:
    // Throws when the copy cannot be written, so an import does not start without one.
    explicit SetupBackup(LoggerSetupKvt& setup) : m_setup(setup), m_path(ulvo::fs::makeTempFileName("setup"))
    {
        if (!m_setup.saveCopy(m_path))
        {
            // The destructor does not run for an object whose constructor throws, so a partly
            // written file has to be deleted here.
            remove();
            throw ulvo::Exception(ulvo::translate("Failed to save a backup copy of the setup."));
        }
    }
    ~SetupBackup() { remove(); }
    SetupBackup(const SetupBackup&) = delete;
    SetupBackup& operator=(const SetupBackup&) = delete;

    // Leaves the copy on disk; the destructor deletes it. A false result and an exception both
    // count as a failed restore in restoreAfter.
    bool restore() { return m_setup.loadKeepingPath(m_path); }

private:
    void remove()
    {
        if (!m_path.empty())
            ulvo::fs::deleteFile(m_path);
    }

    LoggerSetupKvt& m_setup;
    ulvo::String m_path;
};

// An ulvo exception brings its own message, while the text of another one is read as UTF-8. The
// result must not be empty, because restoreAfter takes an empty text to mean that there is nothing
// to report.
ulvo::String failureText(const std::exception& error)
{
    ulvo::String text;
    if (const auto* own = dynamic_cast<const ulvo::Exception*>(&error))
        text = own->message();
    else
        text = utf8Text(error.what());
    return text.empty() ? ulvo::translate("Failed to apply database") : text;
}

// Restores the setup after an import that did not finish; the failure, if any, is shown with
// whatever the restore adds to it.
void restoreAfter(SetupBackup& backup, ICanImportQuestions& questions, const ulvo::String& failure)
{
    // An exception from the restore is turned into false, since it would otherwise leave before
    // the user has been told of the first failure.
    bool restored = false;
    try
    {
        restored = backup.restore();
    }
    catch (const std::exception&)
    {
        restored = false;
    }
    // After a cancel the failure text is empty: a restore that works then shows nothing, and one
    // that fails shows only the second message. After an error the two are joined with a blank
    // line between them.
    ulvo::String text = failure;
    if (!restored)
    {
        const ulvo::String lost = ulvo::translate("The setup could not be restored from its backup copy.");
        text = text.empty() ? lost : text + "\n\n" + lost;
    }
    if (!text.empty())
        questions.showWarning(text);
}

bool runImport(LoggerSetupKvt& setup, const sdb::Database& database, ICanImportQuestions& questions,
               const CanImportOptions& options)
{
    // Stands outside the try block: when the copy cannot be made there is nothing to restore from,
    // so the exception goes on to importCanDatabase.
    SetupBackup backup(setup);
    try
    {
        CanDatabaseKvtImport import(
            setup, database, options,
            [&questions](const ulvo::String& existing, const ulvo::String& alternative)
            { return questions.askNameConflict(existing, alternative); });
        return import.apply();
    }
    catch (const ulvo::OperationAbortedException&)
    {
        restoreAfter(backup, questions, ulvo::String());
    }
    catch (const std::exception& error)
    {
        restoreAfter(backup, questions, failureText(error));
    }
    return false;
}

} // namespace

// Word and port count from 0 but are shown from 1: frame "Engine", word 2, port 0 gives "CAN1
// Engine W3", and port -1 gives "Engine W3".
ulvo::String canWordName(const std::string& frameName, std::size_t word, int port)
{
    const ulvo::String name =
        ulvo::String("%0 W%1").arg(utf8Text(frameName)).arg(static_cast<unsigned long long>(word + 1));
    return port >= 0 ? ulvo::String("CAN%0 ").arg(port + 1) + name : name;
}

// When 12 of 12 signals fit one word the text says "All"; when 5 of 12 do, it says "5".
ulvo::String standardOutputsQuestion(std::size_t oneWord, std::size_t importable, const ulvo::String& program)
{
    const ulvo::String count = oneWord == importable
                                   ? ulvo::translate("All")
                                   : ulvo::String::number(static_cast<unsigned long long>(oneWord));
    return ulvo::translate(
               "Import to standard outputs where possible?\n\n%0 of the signals can be imported as standard "
               "outputs (without maths).\n\nWould you like to import these channels as standard outputs "
               "rather than maths channels?\n\nWARNING: Standard DBC outputs now used packed sample formats "
               "which will only work in %1 versions from 4.2.3+.")
        .arg(count)
        .arg(program);
}

CanDatabaseKvtImport::CanDatabaseKvtImport(LoggerSetupKvt& setup, const sdb::Database& database,
                                           const CanImportOptions& options,
                                           A2LImport::NameConflictQuestion question)
    : m_setup(setup), m_database(database), m_options(options), m_resolver(std::move(question))
{
}

// Returns true once the walk is through; a cancel or an error leaves as an exception, and the
// half-changed setup is then restored by runImport.
bool CanDatabaseKvtImport::apply()
{
    // Lives for the whole walk. Code that changes a channel of the setup in place meanwhile calls
    // dropBatchUsage first, as outputFor and writeCanSpec do.
    const LoggerSetupKvt::BatchLookups lookups(m_setup);
    ensureLogEswapChannel(m_setup);
    for (std::size_t n = 0; n < m_database.networkCount(); ++n)
    {
        const sdb::Network& network = *m_database.network(n);
        for (std::size_t f = 0; f < network.frameCount(); ++f)
        {
            const sdb::Frame& frame = *network.frame(f);
            if (!network.selected() || !frame.selected())
                continue;
            CanFrameKvtImport context(m_setup, frame, m_options, m_resolver);
            // The words are collected first, so a frame that uses none takes up no inputs. A frame
            // that finds no room is passed over and the walk goes on with the next.
            if (!context.collectUsedWords() || !context.acquireInputs())
                continue;
            context.prepareInputs();
            for (std::size_t s = 0; s < frame.signalCount(); ++s)
            {
                const sdb::Signal& signal = *frame.signal(s);
                // Refused signals were counted and are reported after the import.
                if (!signal.selected() || !signalFitsPayloadWords(signal.spec()))
                    continue;
                // A signal that spans words always becomes a maths channel, whatever the user
                // answered, because an output is derived from a single input word.
                if (m_options.asOutputs && signalFitsOneWord(signal.spec()))
                    context.addStandardOutput(signal);
                else
                    context.writeCanSpec(signal);
            }
        }
    }
    return true;
}

CanFrameKvtImport::CanFrameKvtImport(LoggerSetupKvt& setup, const sdb::Frame& frame,
                                     const CanImportOptions& options,
                                     A2LImport::NameConflictResolver& resolver)
    : m_setup(setup), m_frame(frame), m_options(options), m_resolver(resolver),
      m_id(canSetupIdentifier(frame.id()))
{
}

// Merges the words of all selected signals, so that prepareInputs makes one raw output per word
// however many signals share it. A signal in word 0 and another across words 0 and 1 mark words 0
// and 1, and words 2 and 3 get no raw output.
bool CanFrameKvtImport::collectUsedWords()
{
    m_used = CanWordUsage();
    for (std::size_t s = 0; s < m_frame.signalCount(); ++s)
    {
        const sdb::Signal& signal = *m_frame.signal(s);
        if (!signal.selected())
            continue;
        const CanWordUsage usage = signalWordUsage(signal.spec());
        for (std::size_t word = 0; word < 4; ++word)
            m_used.words[word] = m_used.words[word] || usage.words[word];
        m_used.any = m_used.any || usage.any;
    }
    return m_used.any;
}

// One more identifier has to fit the limit of the port and that of the whole setup. With port -1
// only the second is checked.
bool CanFrameKvtImport::hasRoomForNewInputs() const
{
    if (m_options.port >= 0 &&
        m_setup.loggedCanCodeCount(m_options.port) + 1 > m_setup.maxLoggedCanCodesPerPort())
        return false;
    return m_setup.canCodeCountOk(m_setup.loggedCanCodeCount() + 1);
}

// Prefers the block that already receives this identifier, then a free block, and builds four
// inputs only when there is neither. New inputs are held in m_inputs alone until prepareInputs
// names them and adds them to the setup.
bool CanFrameKvtImport::acquireInputs()
{
    m_created = false;
    if (m_setup.findCanMessage(m_id, m_inputs, m_options.port) ||
        m_setup.findFreeCanMessage(m_inputs, m_options.port))
        return true;
    if (!hasRoomForNewInputs())
        return false;
    for (std::size_t word = 0; word < 4; ++word)
    {
        LogChannelInfo::Ptr input = LogChannelInfo::create();
        input->flags.rootFlag9 = 1;
        input->sourceInt = static_cast<std::uint8_t>(m_setup.canInputPort(m_options.port));
        input->sourceWord = static_cast<std::int16_t>(word);
        input->sourceKind = m_setup.newCanInputKind(m_options.port);
        m_inputs[word] = std::move(input);
    }
    m_created = true;
    return true;
}

void CanFrameKvtImport::prepareInputs()
{
    for (std::size_t word = 0; word < 4; ++word)
    {
        const ulvo::String wordName = canWordName(m_frame.name(), word, m_options.port);
        LogChannelInfo& input = *m_inputs[word];
        // Set on all four words, used or not, and also on found inputs, since a block that was
        // free does not carry this frame's identifier yet.
        m_setup.setCanInputAddress(input, m_id);
        // Inputs that the setup already holds keep their names and are not added a second time.
        if (m_created)
        {
            input.name = wordName;
            m_setup.addInput(m_inputs[word]);
        }
        if (m_used.words[word])
            addRawWordOutput(word, wordName);
    }
}

// For a taken name this returns the setup's own object with its definition replaced, so that
// references to it stay valid; otherwise a new one, which the caller has to add. resolveImportName
// returns a taken name only after the user chose to overwrite. The callers set the name after this
// call, because the definition has just been replaced.
LogChannelInfo::Ptr CanFrameKvtImport::outputFor(const ulvo::String& name, const LogChannelInfo::Ptr& source)
{
    LogChannelInfo::Ptr fresh = LogChannelInfo::createDerived(source);
    if (LogChannelInfo::Ptr existing = m_setup.findOutput(name))
    {
        // Its base and rate change in place: the setup works out again which inputs are logged.
        m_setup.dropBatchUsage();
        overwriteDefinition(*existing, *fresh);
        return existing;
    }
    return fresh;
}

void CanFrameKvtImport::addRawWordOutput(std::size_t word, const ulvo::String& wordName)
{
    const ulvo::String name =
        resolveImportName(SetupChannelLookupOutput(m_setup), wordName, " raw", m_resolver);
    // On a skip m_rawOutputs keeps its null for this word, which writeCanSpec allows for.
    if (name.empty())
        return;
    const bool made = !m_setup.findOutput(name);
    LogChannelInfo::Ptr output = outputFor(name, m_inputs[word]);
    output->name = name;
    output->flags.listed = 0;
    // A cycle time of 0 or less counts as 1 ms, so the rate is never built from a zero period. A
    // frame sent every 100 ms asks for 100/1000 s, and nearestRate picks the rate from that.
    const std::int64_t cycle = m_frame.cycleTime();
    output->logRate = m_setup.nearestRate(fixedMilliseconds(cycle > 1 ? cycle : 1));
    m_rawOutputs[word] = output;
    if (made)
        m_setup.addOutput(output);
}

// Sets made when the caller still has to add the sensor to the setup. A found sensor is changed in
// place, so other channels that hold it take on the new definition as well.
ulvo::RCPtr<LogSensorInfo> CanFrameKvtImport::sensorFor(const ulvo::String& name, bool& made)
{
    ulvo::RCPtr<LogSensorInfo> sensor = m_setup.findSensor(name);
    made = !sensor;
    if (made)
        sensor = ulvo::RCPtr<LogSensorInfo>(new LogSensorInfo());
    else
        resetSensor(*sensor);
    sensor->name = name;
    return sensor;
}

void CanFrameKvtImport::addStandardOutput(const sdb::Signal& signal)
{
    const sdb::SignalSpec& spec = signal.spec();
    // The caller has checked that the signal fits one word, so the first word in use holds all of
    // it. Stopping at 3 keeps the index inside the four words.
    std::size_t word = 0;
    while (word < 3 && !signalWordUsage(spec).words[word])
        ++word;
    const ulvo::String name =
        resolveImportName(SetupChannelLookupOutput(m_setup), utf8Text(spec.name), ulvo::String(), m_resolver);
    if (name.empty())
        return;
    // Port -1 reads the byte swap option of the first port, just as port 0 does.
    const std::size_t port = m_options.port == 1 ? 1 : 0;
    // True when exactly one of two things holds: the port's swap option is set, or the signal is
    // big-endian. A big-endian signal is therefore swapped on a port without the option and left
    // alone on a port with it.
    const bool swapped = ((port == 0 ? m_setup.optionBlock().can1SwapBytes
                                     : m_setup.optionBlock().can2SwapBytes) != 0) != spec.bigEndian();
    const bool madeOutput = !m_setup.findOutput(name);
    LogChannelInfo::Ptr output = outputFor(name, m_inputs[word]);
    output->name = name;
    output->flags.maths = 0;
    output->canSpec = utf8Text(formatDbcSignal(signal));

    bool madeSensor = false;
    // The sensor's name follows the resolved output name: a signal kept as "Speed.2" gets
    // "Speed.2_SC" and does not touch "Speed_SC".
    const ulvo::String suffix = spec.valueDescriptions.empty() ? "_SC" : "_ENUM";
    ulvo::RCPtr<LogSensorInfo> sensor = sensorFor(name + suffix, madeSensor);
    // The mask clears bits 1 to 9 before the scalar kind is set and leaves the other flags as they
    // are.
    if (spec.valueDescriptions.empty())
        sensor->flags = (sensor->flags & ~0x3FEu) | LogSensorInfo::kKindScalar;
    else
        fillValueTable(*sensor, spec);
    sensor->byteSelect = kNoFormat;
    sensor->typeCode = kSigned32Value;
    sensor->scaling = ulvocom::RationalFunction(ulvocom::Var::fromDouble(spec.factor),
                                                ulvocom::Var::fromDouble(spec.offset));

    output->setRawType(kTwoByteVector);
    SampleFormat& format = output->sampleFormat;
    format.arithmetic = spec.isSigned() ? ulvo::Arithmetic::Signed : ulvo::Arithmetic::Unsigned;
    format.bitLength = static_cast<std::uint8_t>(spec.bitLength);
    const int start = spec.startBit;
    const int length = spec.bitLength;
    // The position of the lowest bit within the chosen word. A big-endian start bit names the
    // highest bit, so bytes are counted from the far end and the length is taken off: start 7,
    // length 8, word 0 gives 56 + 7 - 8 + 1 - 48 = 8, the upper byte. Start 23, length 16, word 1
    // gives 40 + 7 - 16 + 1 - 48 + 16 = 0. A little-endian start bit is the lowest bit already:
    // start 20 in word 1 gives 4.
    const int lowBit = spec.bigEndian()
                           ? (7 - start / 8) * 8 + start % 8 - length + 1 - 48 + 16 * static_cast<int>(word)
                           : start - 16 * static_cast<int>(word);
    format.bitStart = static_cast<std::uint8_t>(lowBit);
    // After the shuffle the two bytes, least significant first, give the word in the signal's order.
    format.swizzle = ulvo::parseSwizzle(swapped ? "10" : "01");
    output->logRate = fixedMilliseconds(1);
    output->setUnits(ulvo::units::UnitID(utf8Text(spec.unit), ulvo::String()));
    output->setSensor(sensor);
    // Only objects made here are added; a found sensor or output was edited where it stands in the
    // setup.
    if (madeSensor)
        m_setup.addSensor(sensor);
    if (madeOutput)
        m_setup.addOutput(output);
}

void CanFrameKvtImport::writeCanSpec(const sdb::Signal& signal)
{
    const sdb::SignalSpec& spec = signal.spec();
    const ulvo::String name = resolveImportName(
        SetupChannelLookupMaths(m_setup), utf8Text(canMathsChannelName(spec)), ulvo::String(), m_resolver);
    if (name.empty())
        return;
    LogChannelInfo::Ptr channel = m_setup.findMaths(name);
    const bool made = !channel;
    if (made)
        channel = LogChannelInfo::create();
    else
    {
        m_setup.dropBatchUsage();
        // Overwritten with a blank channel, so that no old setting is mixed with the ones written
        // below.
        overwriteDefinition(*channel, *LogChannelInfo::create());
    }
    // A word keeps an empty name when no selected signal uses it or the user skipped its raw
    // output. This needs prepareInputs to have run, since the script refers to the raw outputs by
    // their final names.
    CanRawWordNames rawWords;
    for (std::size_t word = 0; word < 4; ++word)
        if (m_rawOutputs[word])
            rawWords[word] = ulvo::toUtf8(m_rawOutputs[word]->name);
    channel->flags.maths = 1;
    channel->name = name;
    channel->script = utf8Text(canSpecScript(signal, rawWords));
    channel->setUnits(ulvo::units::UnitID(utf8Text(spec.unit), ulvo::String()));
    if (made)
        m_setup.addMaths(channel);
    // The value texts need an output with a sensor on top of the maths channel. A skipped maths
    // name has returned above, so there is always a channel to derive from.
    if (!spec.valueDescriptions.empty())
        addEnumeratedOutput(signal, channel);
}

// Derives from the maths channel instead of an input word, so it sets no raw type, bit position or
// scaling, only the value table. The plain signal name is checked for a conflict of its own;
// skipping it leaves the maths channel in place.
void CanFrameKvtImport::addEnumeratedOutput(const sdb::Signal& signal, const LogChannelInfo::Ptr& maths)
{
    const sdb::SignalSpec& spec = signal.spec();
    const ulvo::String name =
        resolveImportName(SetupChannelLookupOutput(m_setup), utf8Text(spec.name), ulvo::String(), m_resolver);
    if (name.empty())
        return;
    const bool madeOutput = !m_setup.findOutput(name);
    LogChannelInfo::Ptr output = outputFor(name, maths);
    output->name = name;
    bool madeSensor = false;
    ulvo::RCPtr<LogSensorInfo> sensor =
        sensorFor(utf8Text(canEnumSensorName(ulvo::toUtf8(name))), madeSensor);
    fillValueTable(*sensor, spec);
    output->logRate = fixedMilliseconds(1);
    output->setSensor(sensor);
    if (madeSensor)
        m_setup.addSensor(sensor);
    if (madeOutput)
        m_setup.addOutput(output);
}

bool importCanDatabase(LoggerSetupKvt& setup, const sdb::Database& database, ICanImportQuestions& questions,
                       int port)
{
    const CanSignalCount count = countImportableSignals(database);
    // Stays true when no signal can be imported, so the dialog may close after the message about
    // refused signals.
    bool done = true;
    if (count.importable > 0)
    {
        CanImportOptions options;
        options.port = port;
        // Without a signal that fits one word the question is left out and asOutputs stays false.
        if (count.oneWord > 0)
            options.asOutputs = questions.askStandardOutputs(count.oneWord, count.importable);
        try
        {
            done = runImport(setup, database, questions, options);
        }
        catch (const std::exception& error)
        {
            // The backup could not be made: nothing was changed.
            questions.showWarning(failureText(error));
            return false;
        }
    }
    // After a cancel or a failure the refused signals go unreported, as the import did not take
    // place.
    if (done && count.refused > 0)
        questions.showWarning(refusedSignalsMessage(count.refused));
    return done;
}

} // namespace ryn
