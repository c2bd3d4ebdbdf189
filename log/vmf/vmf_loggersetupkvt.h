#pragma once
// A KVT logger setup: the in-memory setup of the binary-setup loggers over its VMF container,
// with the typed tables the setup pages show, the per-CAN-port tables, the maths context, the
// logging-rate model and change notification. GUI thread only.
#include "vmf_file.h"
#include "vmf_kvt_lookupcache.h"
#include "vmf_kvt_xcpgroups.h"

#include "setup_loggersetup.h"
#include "setup_logratemodel.h"

#include "ulvo_guarded.h"
#include "ulvo_signal.h"

#include <array>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

namespace ryn
{

class EcuLogCalibration;
class LegacySetup;

class LogSensorListTraits : public ulvo::ModelTraits<ulvo::RCPtr<LogSensorInfo>>
{
public:
    LogSensorListTraits();
    ulvo::String getDisplayText(const ulvo::RCPtr<LogSensorInfo>& row, int column) const override;
};

using LogSensorList = ulvo::DequeModel<ulvo::RCPtr<LogSensorInfo>, LogSensorListTraits>;

class LoggerSetupKvt : public LoggerSetup, public MathInfoProvider
{
public:
    using InputTable = LogChannelList;
    using SensorTable = LogSensorList;
    using Inputs = std::array<LogChannelInfo::Ptr, 4>;

    struct CanPortTables
    {
        CanPortTables(LoggerSetupKvt& setup, int port)
            : ccpGroups(setup, XcpType::CCP, port), xcpGroups(setup, XcpType::XCP, port)
        {
        }
        InputTable inputs;
        LoggerSetupXcpGroupModel ccpGroups;
        LoggerSetupXcpGroupModel xcpGroups;
    };

    struct SerialProtocol
    {
        ulvo::String name;
        std::int32_t code = 0;
    };

    static constexpr std::size_t kCanPortTables = 2;

    LoggerSetupKvt();
    ~LoggerSetupKvt() override;
    LoggerSetupKvt(const LoggerSetupKvt&) = delete;
    LoggerSetupKvt& operator=(const LoggerSetupKvt&) = delete;

    // The setup as a whole.
    std::uint16_t loggerType() const override;
    SetupAclInterface* accessControl() const override { return m_file.get(); }
    ulvo::String fileName() const override;
    ulvo::String displayName() const override;
    bool save(const ulvo::String& path) override;
    bool saveCopy(const ulvo::String& path) override;
    ulvo::String notes() const override;
    void setNotes(const ulvo::String& text) override;
    ulvo::String notesXml() const override;
    void setNotesXml(const ulvo::String& text) override;
    bool syncProtection() override;
    std::unique_ptr<LoggerSetup> clone() const override { return copy(); }
    std::uint32_t loggingMemorySize() const override;
    // No undo history and no bulk updates: these do nothing.
    void beginUpdate() override {}
    void endUpdate() override {}
    std::uintptr_t undoRevision() const override { return 0; }
    void beginAdjust() override {}
    void endAdjust() override {}
    std::uint32_t fileTypeCode() const override;
    bool audit(LoggerSetupAudit&) override { return false; }

    // Life cycle.
    void newSetup(std::uint16_t loggerType);
    bool load(const ulvo::String& path);
    bool loadLog(const ulvo::String& path);
    bool loadKeepingPath(const ulvo::String& path);
    std::unique_ptr<LoggerSetupKvt> copy() const;
    bool extractFromLog(vmf::File& logFile);
    // Fills every table again from the container, after the container was filled directly.
    void rebuildTables();
    bool hasFile() const { return m_file != nullptr; }
    vmf::File& file() { return *m_file; }
    const vmf::File& file() const { return *m_file; }
    bool copyContainerInto(vmf::File& target);
    void writeBack() { m_file->commit(); }
    // Marks the maths context stale and posts one emission of its change signal.
    void postMathInfoChanged();
    ulvo::Signal<>& tablesChangedSignal() { return m_tablesChanged; }

    // The outputs, for the writers that want them as a list.
    const std::vector<LogChannelInfo::Ptr>& loggedChannels() const { return m_logged; }
    void refreshLoggedChannels();

    // Container facts.
    bool isEcuLog() const { return m_file->isEcuLog(); }
    bool isImportedData() const { return m_file->isImportedData(); }
    bool isEcuLogOrImported() const { return isEcuLog() || isImportedData(); }
    const ulvocom::EcuIdentity& ecuIdentity() const { return m_file->ecuIdentity(); }
    const ulvo::String& importSource() const { return m_file->importSource(); }
    const vmf::LoggerOptions& optionBlock() const { return m_file->loggerOptions(); }
    void setLoggerType(std::uint16_t code) { m_file->setLoggerType(code); }
    Brindle5::LegacySession& legacySession() { return m_file->legacySession(); }

    // Tables.
    InputTable& inputs() { return m_inputs; }
    InputTable& canInputs() { return m_canInputs; }
    InputTable& ccpInputs() { return m_ccpInputs; }
    InputTable& xcpInputs() { return m_xcpInputs; }
    InputTable& serialInputs() { return m_serialInputs; }
    InputTable& analogueInputs() { return m_analogueInputs; }
    InputTable& speedInputs() { return m_speedInputs; }
    InputTable& internalInputs() { return m_internalInputs; }
    InputTable& ecuLogInputs() { return m_ecuLogInputs; }
    InputTable& kind253Inputs() { return m_kind253Inputs; }
    InputTable& outputs() { return m_outputs; }
    InputTable& beacons() { return m_beacons; }
    InputTable& maths() { return m_maths; }
    SensorTable& sensors() { return m_sensors; }
    SensorTable& scalarSensors() { return m_scalarSensors; }
    SensorTable& bitmaskSensors() { return m_bitmaskSensors; }
    SensorTable& tableSensors() { return m_tableSensors; }
    SensorTable& functionTextSensors() { return m_functionTextSensors; }
    SensorTable& integratorSensors() { return m_integratorSensors; }
    SensorTable& bitStringSensors() { return m_bitStringSensors; }
    SensorTable& mathsSensors() { return m_mathsSensors; }
    std::size_t canPortTableCount() const { return m_canPorts.size(); }
    CanPortTables& canPort(std::size_t port) { return *m_canPorts.at(port); }

    // Input classification by the logger family.
    bool isCanInput(const LogChannelInfo& input) const;
    bool isAnalogueInput(const LogChannelInfo& input) const;
    bool isSpeedInput(const LogChannelInfo& input) const;
    bool isInternalInput(const LogChannelInfo& input) const;
    bool isSerialInput(const LogChannelInfo& input) const;
    ulvo::String inputTypeName(const LogChannelInfo& input) const;
    std::int32_t newCanInputKind(int port) const;
    // The port of a CAN input made for a port index: on a logger with one CAN port, no port in
    // particular (-1, or 255 as a port byte) is that port.
    int canInputPort(int port) const;

    // Capabilities.
    unsigned canPortCount() const;
    bool hasLoggingConditions() const;
    bool usesRk99Options() const;
    bool hasSerialInputs() const;
    bool hasCanPort1() const;
    bool hasCanPort2() const;
    bool hasXcpCcp(int port) const;
    bool hasAnalogueAndSerialPages() const;
    bool hasInternalInputs() const;
    bool hasRk3Internals() const;
    bool isRk1Family() const;
    bool isRk3Family() const;
    bool isRk99Family() const;
    bool isEcuLogger() const { return loggerType() == 32; }
    bool isPx10WithoutDisplay() const;
    bool outputsEditable() const;
    // The container keeps no flag of its own for inherited output rates: the family decides, as
    // it does for outputsEditable.
    bool outputRatesInherited() const { return outputsEditable(); }
    // False for the types that address inputs by CAN word, not by code.
    bool hasInputComCodes() const;
    // Two byte flags of the logger options: ComCodes the user may not change, and channel rates
    // that follow their sources.
    // Flags of the options block that no known layout of the block places: never set, so the
    // loop and fast log bytes (the RK99 page's) lock neither the ComCodes nor the rates.
    bool comCodesLocked() const { return false; }
    bool ratesFromSources() const { return false; }
    bool showsZeroTrigger() const;

    // Inputs.
    std::size_t inputCount() const { return m_file->sourceCount(); }
    LogChannelInfo::Ptr inputAt(std::size_t index) const { return m_file->sourceAt(index)->info; }
    void addInput(const LogChannelInfo::Ptr& input);
    void addInputToContainer(const LogChannelInfo::Ptr& input) { m_file->addSource(input); }
    void removeInput(const LogChannelInfo::Ptr& input);
    // Exact, case counts.
    LogChannelInfo::Ptr findInput(const ulvo::String& name) const;
    void removeSerialInputs();
    void addSerialInputs(int count);
    // Stores the block; a changed serial protocol rebuilds the serial inputs.
    void setLoggerOptions(const vmf::LoggerOptions& block);
    std::vector<SerialProtocol> serialProtocols() const;
    bool renumberComcodes();

    // CAN buses.
    std::uint32_t canBusSetting(int port) const;
    std::uint16_t canBusCode(int port) const;
    void setCanBusSetting(int port, std::uint32_t setting);
    bool setCanBusSpeed(int port, std::uint32_t bitsPerSecond);
    bool canMessage(unsigned index, Inputs& out, int port) const;
    bool findCanMessage(std::uint32_t identifier, Inputs& out, int port) const;
    bool findFreeCanMessage(Inputs& out, int port) const;
    // Sets the address of one of the setup's CAN inputs; counts kept meanwhile follow it.
    void setCanInputAddress(LogChannelInfo& input, std::uint32_t address);
    unsigned loggedCanCodeCount() const;
    unsigned loggedCanCodeCount(int port) const;
    // The distinct identifiers of every CAN input, CCP and XCP channel of a port, logged or not; of
    // the setup's CAN input and CCP lists for a negative port. CAN messages are looked for in as
    // many blocks of four.
    unsigned canIdCount(int port) const;
    unsigned maxLoggedCanCodes() const;
    unsigned maxLoggedCanCodesPerPort() const;
    bool canCodeCountOk(unsigned count) const;
    bool portCanCodeCountOk(unsigned count) const;
    ulvo::String checkCanCodeCounts() const;
    CanTxMessageModel& canTxMessages(std::uint8_t port);
    bool isCanTxLegacyMode() const;
    void setCanTxLegacyMode(bool on);
    bool isUsed(const LogChannelInfo::Ptr& input) const;
    bool isLogged(const LogChannelInfo::Ptr& input) const;
    // The inputs some output, beacon or maths channel reads; of them, those that are logged.
    std::unordered_set<const LogChannelInfo*> usedInputs() const;
    std::unordered_set<const LogChannelInfo*> loggedInputs() const;
    // The same sets without a copy while batch lookups are on; otherwise filled into scratch.
    const KvtLookupCache::ChannelSet& usedInputs(KvtLookupCache::ChannelSet& scratch) const;
    const KvtLookupCache::ChannelSet& loggedInputs(KvtLookupCache::ChannelSet& scratch) const;
    bool channelExists(const ulvo::String& name) const { return findChannel(name) != nullptr; }

    // Sensors.
    std::size_t sensorCount() const { return m_file->sensorCount(); }
    ulvo::RCPtr<LogSensorInfo> sensorAt(std::size_t index) const { return m_file->sensorAt(index); }
    void addSensor(const ulvo::RCPtr<LogSensorInfo>& sensor);
    void addSensorToContainer(const ulvo::RCPtr<LogSensorInfo>& sensor) { m_file->addSensor(sensor); }
    void removeSensor(const ulvo::RCPtr<LogSensorInfo>& sensor);
    bool moveSensor(const ulvo::RCPtr<LogSensorInfo>& sensor, int direction);
    SensorTable* sensorTable(const LogSensorInfo& sensor);
    ulvo::RCPtr<LogSensorInfo> findSensor(const ulvo::String& name) const;

    // Outputs and maths channels.
    std::size_t outputCount() const { return m_file->outputCount(); }
    LogChannelInfo::Ptr outputAt(std::size_t index) const { return m_file->outputAt(index)->info; }
    void addOutput(const LogChannelInfo::Ptr& output);
    void addOutputToContainer(const LogChannelInfo::Ptr& output) { m_file->addOutput(output); }
    void removeOutput(const LogChannelInfo::Ptr& output);
    bool moveOutput(const LogChannelInfo::Ptr& output, int step);
    LogChannelInfo::Ptr findOutput(const ulvo::String& name) const;
    bool outputNameExists(const ulvo::String& name) const { return findOutput(name) != nullptr; }
    ulvo::String uniqueOutputName(const ulvo::String& base) const;
    LogChannelInfo::Ptr findChannel(const ulvo::String& name) const;
    std::size_t mathsCount() const { return m_file->mathChannelCount(); }
    LogChannelInfo::Ptr mathsAt(std::size_t index) const { return m_file->mathChannelAt(index); }
    void addMaths(const LogChannelInfo::Ptr& channel);
    void removeMaths(const LogChannelInfo::Ptr& channel);
    bool moveMaths(const LogChannelInfo::Ptr& channel, int step);
    LogChannelInfo::Ptr findMaths(const ulvo::String& name) const;

    // Rates.
    // Bytes per second; an output whose Fixed period is not above 0 counts nothing.
    double loggingDataRate() const override;
    LogRate fastestOutputRate(const LogChannelInfo& input) const;
    LogRateRange outputRateRange() const;
    void raiseSlowRates(const LogRate& rate);
    LogRate effectiveRate(const LogChannelInfo& channel, bool inherited) const;
    ulvo::Rational timeBase() const { return m_file->timeBase(); }
    LogRateModel& logRateModel() const;
    void setRateModelFor(std::uint16_t loggerType);
    LogRate rateForRange(const LogRateRange& range) const { return logRateModel().rateForRange(range); }
    bool isRangeSupported(const LogRateRange& range) const { return logRateModel().isRangeSupported(range); }
    LogRate nearestRate(const LogRate& rate) const { return logRateModel().nearestRate(rate); }
    LogRateRange rateRange() const { return outputRateRange(); }
    bool acceptsRateRange(const LogRateRange& range) const { return isRangeSupported(range); }
    LogRate slowestAllowedRate(const LogRateRange& range) const { return rateForRange(range); }
    // The first setup problem the logger would refuse; empty when there is none.
    ulvo::String checkMessage() const;

    // While one is alive the setup keeps which inputs are used and logged and an index of output
    // and maths channel names, updated by its own additions: a large import does not scan every
    // output per addition. Rows changed in place meanwhile need dropBatchUsage.
    class BatchLookups
    {
    public:
        explicit BatchLookups(LoggerSetupKvt& setup);
        ~BatchLookups();
        BatchLookups(const BatchLookups&) = delete;
        BatchLookups& operator=(const BatchLookups&) = delete;

    private:
        LoggerSetupKvt& m_setup;
        bool m_owner;
    };
    void dropBatchUsage() const;

    // The maths context: the container's channels and "Calculated Distance".
    ulvo::RCPtrConst<MathInfo> getMathInfo() override;
    ulvo::RCPtrConst<MathInfo> mathInfo() { return getMathInfo(); }
    void collectLogFiles(std::vector<LogFile*>&) override {}
    ulvo::Signal<>& mathInfoChanged() override { return m_mathInfoChanged; }

    // The composed setup of a display logger; null for every other logger.
    LegacySetup* legacySetup() const { return m_legacySetup.get(); }
    // What the composed setup reported while the last save or copy built it, one text each,
    // whether that save succeeded or not; empty for every other logger.
    const std::vector<ulvo::String>& saveNotices() const { return m_saveNotices; }

    // ECU logger setups.
    void setEcuCalibration(const ulvo::RefCountedGuardedPtr<EcuLogCalibration>& calibration);
    const ulvo::RefCountedGuardedPtr<EcuLogCalibration>& ecuCalibration() const { return m_ecuCalibration; }
    // Adds the ECU log stream inputs and channels of the calibration's definition.
    void importEcuLogStreams();

private:
    void reset();
    void clearTables();
    const KvtLookupCache* batchUsage() const;
    void dropBatchLookups() const;
    void rebuildCanPorts();
    void connectTable(ulvo::Model& table);
    void placeInput(const LogChannelInfo::Ptr& input);
    // At that place of the list of all sensors, and last in its kind's table.
    void placeSensor(const ulvo::RCPtr<LogSensorInfo>& sensor, std::size_t index);
    // The tables of one sensor kind each, in the order names are looked up.
    std::array<SensorTable*, 7> kindTables();
    std::array<const SensorTable*, 7> kindTables() const;
    static std::size_t sensorTableRank(const LogSensorInfo& sensor);
    void onMathSourceChanged();
    void dropDeadOptionReferences();
    std::vector<InputTable*> inputTables();
    std::vector<SensorTable*> sensorTables();
    const InputTable* messageTable(int port) const;
    // Distinct input addresses of the tables canIdCount names, of the logged inputs or of all.
    unsigned canCodeCount(int port, bool loggedOnly) const;
    void forEachCanCodeTable(int port, const std::function<void(const InputTable&)>& visit) const;
    // How many blocks of four a CAN message search looks through, and in which table.
    std::size_t searchedMessages(int port, const InputTable*& table) const;
    void noteCanCodeMembership(const LogChannelInfo::Ptr& input);
    bool oneByteSample(const LogChannelInfo& input) const;

    // Default content of a new setup, by logger type.
    void buildDefaults(std::uint16_t type);
    void buildSerialInputs(int count);
    void buildRk3(std::uint16_t type);
    void buildRk99(std::uint16_t type);
    void buildType12();
    void buildStatusOutputs();
    void buildEcuLogger();
    void startLegacySetup();
    bool saveComposed(const ulvo::String& path, bool copy);

    InputTable m_inputs;
    InputTable m_canInputs;
    InputTable m_ccpInputs;
    InputTable m_xcpInputs;
    std::vector<std::unique_ptr<CanPortTables>> m_canPorts;
    InputTable m_serialInputs;
    InputTable m_analogueInputs;
    InputTable m_speedInputs;
    InputTable m_internalInputs;
    InputTable m_ecuLogInputs;
    InputTable m_kind253Inputs;
    InputTable m_outputs;
    InputTable m_beacons;
    InputTable m_maths;
    SensorTable m_sensors;
    SensorTable m_scalarSensors;
    SensorTable m_bitmaskSensors;
    SensorTable m_tableSensors;
    SensorTable m_functionTextSensors;
    SensorTable m_integratorSensors;
    SensorTable m_bitStringSensors;
    SensorTable m_mathsSensors;
    std::unique_ptr<vmf::File> m_file;
    std::unique_ptr<LegacySetup> m_legacySetup;
    std::vector<ulvo::String> m_saveNotices;
    LogChannelInfo::Ptr m_calculatedDistance;
    ulvo::Signal<> m_tablesChanged;
    bool m_mathInfoStale = true;
    mutable std::unique_ptr<KvtLookupCache> m_lookups;
    ulvo::RCPtrConst<MathInfo> m_mathInfo;
    ulvo::Signal<> m_mathInfoChanged;
    bool m_openedAsLog = false;
    ulvo::RefCountedGuardedPtr<EcuLogCalibration> m_ecuCalibration;
    std::unique_ptr<LogRateModel> m_rateModel;
    std::vector<LogChannelInfo::Ptr> m_logged;
};

} // namespace ryn
