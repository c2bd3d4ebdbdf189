// The KVT setup's life cycle, its tables and its maths context.
#include "vmf_kvt_ecuimport.h"
#include "vmf_kvt_loggertypes.h"
#include "vmf_loggersetupkvt.h"

#include "log_notes.h"
#include "log_storagesave.h"
#include "maths_mathinfo.h"
#include "px10_items.h"
#include "px10_legacysetup.h"

#include "ulvo_exception.h"
#include "ulvo_guiqueue.h"
#include "ulvo_scopedconnection.h"
#include "ulvo_stringarg.h"

#include <algorithm>

namespace ryn
{

namespace
{

// Joins the values and leaves out the keys: "A" and "B" give "A, B". No entries give an empty
// text, which displayName() tests for.
ulvo::String identityText(const ulvocom::EcuIdentity& identity)
{
    ulvo::String text;
    for (const auto& [key, value] : identity.entries())
    {
        if (!text.empty())
            text += L", ";
        text += value;
    }
    return text;
}

// The part after the last folder separator.
ulvo::String fileNamePart(const ulvo::String& path)
{
    // Both separators count, so "logs/run.kvt" and "logs\run.kvt" give "run.kvt". A path without
    // one comes back whole.
    const auto cut = path.find_last_of(L"/\\");
    return cut == ulvo::String::npos ? path : ulvo::String(path.substr(cut + 1));
}

} // namespace

// Grids, completions and pickers show the rows by their names.
LogChannelListTraits::LogChannelListTraits()
{
    addColumn(ulvo::translate("Name")).textFunction = [](const LogChannelInfo::Ptr& row)
    { return row ? row->name : ulvo::String(); };
}

ulvo::String LogChannelListTraits::getDisplayText(const LogChannelInfo::Ptr& row, int) const
{
    return row ? row->name : ulvo::String();
}

LogSensorListTraits::LogSensorListTraits()
{
    addColumn(ulvo::translate("Name")).textFunction = [](const ulvo::RCPtr<LogSensorInfo>& row)
    { return row ? row->name : ulvo::String(); };
}

ulvo::String LogSensorListTraits::getDisplayText(const ulvo::RCPtr<LogSensorInfo>& row, int) const
{
    return row ? row->name : ulvo::String();
}

// Connects the fixed tables once for the life of the setup. The CAN port tables are replaced on
// each reset, so rebuildCanPorts() connects those itself.
LoggerSetupKvt::LoggerSetupKvt()
{
    // Whoever announces a change makes the context stale; emitting again from here would tell
    // every listener twice.
    m_mathInfoChanged.connect(this, [this] { m_mathInfoStale = true; });
    rebuildCanPorts();
    for (InputTable* table : inputTables())
        connectTable(*table);
    for (SensorTable* table : sensorTables())
        connectTable(*table);
}

LoggerSetupKvt::~LoggerSetupKvt() = default;

// A change in any connected table is passed on as one common signal, without saying which table it
// was.
void LoggerSetupKvt::connectTable(ulvo::Model& table)
{
    table.changedSignal().connect(this, [this] { m_tablesChanged(); });
}

// clearTables() and the constructor work through this list: a table left out would keep its old
// rows and announce no changes.
std::vector<LoggerSetupKvt::InputTable*> LoggerSetupKvt::inputTables()
{
    return {&m_inputs,         &m_canInputs,   &m_ccpInputs,      &m_xcpInputs,    &m_serialInputs,
            &m_analogueInputs, &m_speedInputs, &m_internalInputs, &m_ecuLogInputs, &m_kind253Inputs,
            &m_outputs,        &m_beacons,     &m_maths};
}

std::vector<LoggerSetupKvt::SensorTable*> LoggerSetupKvt::sensorTables()
{
    return {&m_sensors,          &m_scalarSensors,       &m_bitmaskSensors,
            &m_tableSensors,     &m_functionTextSensors, &m_integratorSensors,
            &m_bitStringSensors, &m_mathsSensors};
}

std::uint16_t LoggerSetupKvt::loggerType() const
{
    return m_file ? m_file->loggerType() : vmf::File::kDefaultLoggerType;
}

// A composed setup goes by the path of its legacy part; the container's path counts only without
// one.
ulvo::String LoggerSetupKvt::fileName() const
{
    if (m_legacySetup)
        return m_legacySetup->path();
    return m_file ? m_file->path() : ulvo::String();
}

// The kind of content is tested before the logger type, which is named only when none of the
// special kinds applies. A container must be present.
ulvo::String LoggerSetupKvt::displayName() const
{
    if (m_file->isEcuLog())
    {
        const ulvo::String identity = identityText(m_file->ecuIdentity());
        return ulvo::String(L"ECU: %0").arg(identity.empty() ? ulvo::String(L"Unknown") : identity);
    }
    if (m_file->isDisplayLogger())
    {
        const ulvo::String identity = identityText(m_file->ecuIdentity());
        return identity.empty() ? ulvo::translate("Display Logger")
                                : ulvo::translate("Display Logger\n%0").arg(identity);
    }
    if (m_file->isImportedData())
    {
        const ulvo::String source = m_file->importSource();
        return source.empty() ? ulvo::translate("Imported Data")
                              : ulvo::translate("Imported Data\n%0").arg(ulvo::trimmed(fileNamePart(source)));
    }
    return loggerTypeName(loggerType());
}

// A composed setup is written by its legacy part, and the container is not committed. Otherwise
// pending changes are committed to the container before it is written.
bool LoggerSetupKvt::save(const ulvo::String& path)
{
    setStorageTempFolder();
    if (m_legacySetup)
        return saveComposed(path, false);
    m_file->commit();
    return m_file->saveAs(path);
}

bool LoggerSetupKvt::saveCopy(const ulvo::String& path)
{
    setStorageTempFolder();
    if (m_legacySetup)
        return saveComposed(path, true);
    m_file->commit();
    return m_file->saveCopy(path, nullptr);
}

bool LoggerSetupKvt::saveComposed(const ulvo::String& path, bool copy)
{
    m_saveNotices.clear();
    // Listens only while this call runs, so m_saveNotices holds the messages of the latest
    // composed save and nothing from earlier ones.
    const ulvo::ScopedConnection listening(m_legacySetup->errorSignal().connect(
        [this](const ulvo::String& text) { m_saveNotices.push_back(text); }));
    return copy ? m_legacySetup->saveCopy(path) : m_legacySetup->save(path);
}

ulvo::String LoggerSetupKvt::notes() const
{
    return m_file->description();
}

void LoggerSetupKvt::setNotes(const ulvo::String& text)
{
    // A composed setup holds the notes twice, so both places are set and stay equal.
    if (m_legacySetup)
        m_legacySetup->notes = text;
    m_file->setDescription(text);
}

ulvo::String LoggerSetupKvt::notesXml() const
{
    return m_file->notesXml();
}

void LoggerSetupKvt::setNotesXml(const ulvo::String& text)
{
    // The text is parsed into a throwaway object first. If that fails, the notes already stored
    // stay as they are.
    LogNotes probe;
    if (probe.loadXml(text))
        m_file->setNotesXml(text);
}

std::uint32_t LoggerSetupKvt::loggingMemorySize() const
{
    return kvt::isRk3Family(loggerType()) ? 4096 : 0;
}

// Queues one announcement for a run of changes. While the context is stale further calls do
// nothing, and only getMathInfo() clears the mark: ten outputs added in a row post once if nobody
// reads the context in between.
void LoggerSetupKvt::postMathInfoChanged()
{
    if (m_mathInfoStale)
        return;
    m_mathInfoStale = true;
    // The queue holds the signal weakly: a setup destroyed before delivery hears nothing.
    ulvo::gui::wx::GuiThreadQueue::post(m_mathInfoChanged);
}

// Tells the listeners at once, even if the context is already stale, unlike postMathInfoChanged().
void LoggerSetupKvt::onMathSourceChanged()
{
    m_mathInfoStale = true;
    m_mathInfoChanged();
}

// Replaces the port tables with new, empty objects, so pointers to the old ones are invalid after
// a reset or a rebuild.
void LoggerSetupKvt::rebuildCanPorts()
{
    m_canPorts.clear();
    for (std::size_t port = 0; port < kCanPortTables; ++port)
    {
        auto tables = std::make_unique<CanPortTables>(*this, static_cast<int>(port));
        connectTable(tables->inputs);
        connectTable(tables->ccpGroups);
        connectTable(tables->xcpGroups);
        m_canPorts.push_back(std::move(tables));
    }
}

void LoggerSetupKvt::clearTables()
{
    // The lookups describe rows that are about to go, so they are dropped before the tables are
    // emptied.
    dropBatchLookups();
    rebuildCanPorts();
    for (InputTable* table : inputTables())
        table->clear();
    for (SensorTable* table : sensorTables())
        table->clear();
}

// Leaves an empty container and empty tables. The rate model and the ECU calibration are not
// touched; the loaders choose the model afterwards.
void LoggerSetupKvt::reset()
{
    m_openedAsLog = false;
    postMathInfoChanged();
    m_file = std::make_unique<vmf::File>();
    m_legacySetup.reset();
    m_saveNotices.clear();
    // Each new container needs its own connection, or its maths changes would not reach the
    // listeners of the setup.
    m_file->mathInfoChanged().connect(this, [this] { onMathSourceChanged(); });
    clearTables();
}

void LoggerSetupKvt::startLegacySetup()
{
    m_legacySetup = std::make_unique<LegacySetup>();
    m_legacySetup->loadPx10Fragments();
}

// Fills the tables from the container, which is the source of truth. It must run after each
// wholesale change of the container, and it empties the tables first, so running it twice does not
// double the rows.
void LoggerSetupKvt::rebuildTables()
{
    clearTables();
    for (std::size_t i = 0; i < m_file->sourceCount(); ++i)
        placeInput(m_file->sourceAt(i)->info);
    for (std::size_t i = 0; i < m_file->outputCount(); ++i)
        m_outputs.append(m_file->outputAt(i)->info);
    if (m_file->beaconChannel())
        m_beacons.append(m_file->beaconChannel());
    for (std::size_t i = 0; i < m_file->sensorCount(); ++i)
        placeSensor(m_file->sensorAt(i), i);
    for (const LogChannelInfo::Ptr& channel : m_file->mathLibrary().channels())
        m_maths.append(channel);
    // The RK3 family needs an internal input of source kind 6. It is added only when none is
    // present, so saving and loading again does not pile up more of them.
    if (kvt::isRk3Family(loggerType()))
    {
        const auto& rows = m_internalInputs.elements();
        if (std::none_of(rows.begin(), rows.end(),
                         [](const LogChannelInfo::Ptr& r) { return r->sourceKind == 6; }))
        {
            auto status = LogChannelInfo::create();
            status->name = L"Status";
            status->sourceKind = 6;
            addInput(status);
        }
    }
}

void LoggerSetupKvt::newSetup(std::uint16_t loggerType)
{
    reset();
    // The alias is replaced before the rate model and the defaults are chosen, so both see the
    // same type.
    const std::uint16_t type = loggerType == kvt::kPx10Alias ? kvt::kPx10 : loggerType;
    setRateModelFor(type);
    buildDefaults(type);
    m_file->takeOptionCodesFromSources();
    postMathInfoChanged();
    // Last, because the builders write to the container and the tables are filled from it.
    rebuildTables();
}

bool LoggerSetupKvt::load(const ulvo::String& path)
{
    reset();
    if (!m_file->openSetup(path))
    {
        // A failed open may leave a half-read container, so a fresh one takes its place. The setup
        // held before the call is already gone.
        m_file = std::make_unique<vmf::File>();
        return false;
    }
    setRateModelFor(m_file->loggerType());
    // A composed display setup carries the record of how it was composed.
    Brindle5::LegacySession& document = m_file->legacySession();
    // Only a document with the source record gets a legacy part. That part then decides how save()
    // writes and which path fileName() gives.
    if (document.handle() && BL5_getItem(document.root(), px10::kTidSourceRecord, 0))
    {
        startLegacySetup();
        m_legacySetup->readSourceRecord(document);
        m_legacySetup->setPath(m_file->path());
    }
    rebuildTables();
    return true;
}

bool LoggerSetupKvt::loadLog(const ulvo::String& path)
{
    reset();
    if (!m_file->open(path))
    {
        m_file = std::make_unique<vmf::File>();
        return false;
    }
    // Only the setup in the log is wanted, so the run data is dropped before the tables are built.
    m_file->stripRunData();
    // Set after success only; loadKeepingPath() uses it to choose the same loader again.
    m_openedAsLog = true;
    setRateModelFor(m_file->loggerType());
    rebuildTables();
    return true;
}

bool LoggerSetupKvt::loadKeepingPath(const ulvo::String& path)
{
    // Read before loading, since the reset inside both loaders discards the container and the
    // legacy part that hold the path.
    const ulvo::String kept = fileName();
    const bool loaded = m_openedAsLog ? loadLog(path) : load(path);
    // Done after a failure too: both loaders leave a container behind, so there is one to take the
    // path.
    m_file->setPath(kept);
    if (m_legacySetup)
        m_legacySetup->setPath(kept);
    return loaded;
}

std::unique_ptr<LoggerSetupKvt> LoggerSetupKvt::copy() const
{
    auto made = std::make_unique<LoggerSetupKvt>();
    if (m_file)
    {
        made->reset();
        // Extraction fills the new container, whose path is then set separately and whose tables
        // are built from its own channels. Editing the copy's tables does not change those of this
        // setup.
        m_file->extractSetup(*made->m_file);
        made->m_file->setPath(m_file->path());
        made->rebuildTables();
    }
    if (m_legacySetup)
        made->m_legacySetup = std::make_unique<LegacySetup>(*m_legacySetup);
    made->m_mathInfoStale = true;
    if (m_ecuCalibration.valid() && m_ecuCalibration.get())
        made->m_ecuCalibration = m_ecuCalibration->clone();
    if (m_rateModel)
        made->m_rateModel = m_rateModel->clone();
    return made;
}

bool LoggerSetupKvt::extractFromLog(vmf::File& logFile)
{
    // Sets up the rate model and the defaults for the log's logger type before its setup is copied
    // in.
    newSetup(logFile.loggerType());
    const bool copied = logFile.extractSetup(*m_file);
    // newSetup() filled the tables with the default rows, so they are built again from the copied
    // content, whether or not the copy succeeded.
    rebuildTables();
    return copied;
}

bool LoggerSetupKvt::copyContainerInto(vmf::File& target)
{
    return m_file->extractSetup(target);
}

void LoggerSetupKvt::refreshLoggedChannels()
{
    m_logged.clear();
    for (std::size_t i = 0; i < m_file->outputCount(); ++i)
        m_logged.push_back(m_file->outputAt(i)->info);
}

// Each input goes into the full list and into at most one kind list, where the first test that
// holds wins: an input marked both CCP and XCP is filed as CCP. One that passes no test stays in
// the full list alone.
void LoggerSetupKvt::placeInput(const LogChannelInfo::Ptr& input)
{
    m_inputs.append(input);
    const LogChannelInfo& info = *input;
    const auto port = static_cast<std::size_t>(xcpfields::port(info));
    if (info.sourceKind == 252)
        m_ecuLogInputs.append(input);
    else if (info.sourceKind == 253)
        m_kind253Inputs.append(input);
    else if (info.flags.ccp)
    {
        m_ccpInputs.append(input);
        // A port beyond the tables is no error: the input is still listed under its kind but shows
        // under no port.
        if (port < m_canPorts.size())
            m_canPorts[port]->ccpGroups.addChannel(input);
    }
    else if (info.flags.xcp)
    {
        m_xcpInputs.append(input);
        if (port < m_canPorts.size())
            m_canPorts[port]->xcpGroups.addChannel(input);
    }
    else if (isCanInput(info))
    {
        // Earlier imports filed the inputs of a one-port setup under no port: they are on its port.
        input->sourceInt = canInputPort(input->sourceInt);
        m_canInputs.append(input);
        // The port is read again because sourceInt may just have changed; the value taken at the
        // top can be out of date.
        const auto canPort = static_cast<std::size_t>(xcpfields::port(info));
        if (canPort < m_canPorts.size())
            m_canPorts[canPort]->inputs.append(input);
    }
    else if (isAnalogueInput(info))
        m_analogueInputs.append(input);
    else if (isSpeedInput(info))
        m_speedInputs.append(input);
    else if (isInternalInput(info))
        m_internalInputs.append(input);
    else if (isSerialInput(info))
        m_serialInputs.append(input);
}

// Returns the kept context until something marks it stale. A rebuild makes a new object, so
// whoever holds the earlier one keeps an unchanged snapshot.
ulvo::RCPtrConst<MathInfo> LoggerSetupKvt::getMathInfo()
{
    if (!m_mathInfoStale && m_mathInfo)
        return m_mathInfo;
    // Cleared here so that the next change can post again through postMathInfoChanged().
    m_mathInfoStale = false;
    ulvo::RCPtr<MathInfo> made(new MathInfo());
    if (m_file)
    {
        const ulvo::RCPtrConst<MathInfo> container = m_file->getMathInfo();
        made->constants = container->constants;
        made->functions = container->functions;
        made->unitSystem = container->unitSystem;
        made->channels = container->channels;
    }
    // Made once and used in every later context, so references to this channel stay good across
    // rebuilds.
    if (!m_calculatedDistance)
    {
        m_calculatedDistance = LogChannelInfo::create();
        m_calculatedDistance->name = L"Calculated Distance";
        m_calculatedDistance->setSensor(ulvo::RCPtr<LogSensorInfo>(new LogSensorInfo()));
        m_calculatedDistance->flags.maths = true;
        m_calculatedDistance->flags.calculatedDistance = true;
        m_calculatedDistance->setUnits(ulvo::units::UnitID(L"m", L"distance"));
        m_calculatedDistance->interpolation = 1;
        m_calculatedDistance->defaultInterpolation = 1;
    }
    made->channels.push_back(m_calculatedDistance);
    m_mathInfo = made;
    return m_mathInfo;
}

void LoggerSetupKvt::setEcuCalibration(const ulvo::RefCountedGuardedPtr<EcuLogCalibration>& calibration)
{
    m_ecuCalibration = calibration;
    // Without a definition there is nothing to bind; importEcuLogStreams() refuses such a
    // calibration later.
    if (m_ecuCalibration.valid() && m_ecuCalibration.get() && m_ecuCalibration->definition())
        m_ecuCalibration->bindToDefinition();
}

// setEcuCalibration() must have supplied a calibration with a definition. Both are checked before
// the builder starts, so a throw from these checks leaves the setup unchanged.
void LoggerSetupKvt::importEcuLogStreams()
{
    if (!m_ecuCalibration.valid() || !m_ecuCalibration.get())
        throw ulvo::InternalException(ulvo::translate("ECU calibration object required"));
    const EcuLogDefinition* definition = m_ecuCalibration->definition();
    if (!definition)
        throw ulvo::InternalException(ulvo::translate("ECU definition object required"));
    EcuLogSetupBuilder(*definition).importInto(*this);
}

} // namespace ryn
