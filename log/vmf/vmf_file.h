#pragma once
// The program's own single-file log: one storage-library document holding a logger item with
// sources and their sample data, outputs, sensors, maths channels, markers, options and notes.
// It also carries the setups of the older binary-setup loggers (the same tree without run data).
// Used by one thread at a time.
#include "vmf_channel.h"
#include "vmf_options.h"

#include "log_datasourcehost.h"
#include "log_documentaccesscontrol.h"
#include "log_mathlibrary.h"
#include "log_notes.h"
#include "log_setupaclinterface.h"
#include "setup_cantxsetup.h"
#include "setup_lograte.h"

#include "ulvo_brindlesession.h"
#include "ulvo_rational.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"
#include "ulvo_unitsystem.h"
#include "ulvo_uuid.h"
#include "ulvocom_calibration.h"
#include "ulvocom_ecuidentity.h"
#include "ulvocom_ort.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace ryn
{
struct Marker;
}

namespace ryn::vmf
{

struct MarkerRecord
{
    std::uint16_t milliseconds = 0;
    std::uint8_t seconds = 0;
    std::uint8_t minutes = 0;
    std::uint8_t hours = 0;
    std::uint8_t day = 0;
    std::uint8_t month = 0;
    std::uint16_t year = 0;
    std::uint8_t beaconCode = 0;
    std::uint32_t time = 0;
    std::uint8_t lapEnabled = 1;
    std::uint8_t visible = 1;
    std::uint8_t split = 0;
    ulvo::String title;
    ulvo::String message;
    std::int32_t type = -1;
    std::int32_t bookmark = -1;
    ulvo::Uuid identifier{true};
};

// The parts of a marker item that File::writeMarkerItem stores besides the beacon code (1074)
// and the time (1018), which it always stores.
enum MarkerItemParts : unsigned
{
    kMarkerClock = 1u,           // 1067 to 1073
    kMarkerType = 2u,            // 6047, types from 32 up as 255, deleted when negative
    kMarkerFlags = 4u,           // 1097, 1104, 6017
    kMarkerTexts = 8u,           // 1002 and 1135, each deleted when empty
    kMarkerDateNeedsMonth = 16u, // the date (1071 to 1073) only when the month is not 0
    kMarkerWhole = kMarkerClock | kMarkerType | kMarkerFlags | kMarkerTexts,
};

// A request to write a trimmed copy.
struct TrimRequest
{
    std::vector<ulvo::String> keep;
    std::int64_t start = 0;
    std::int64_t end = 0;
    ulvo::String path;
    ulvo::String description;
    ulvo::String notesXml;
};

class File : public MathInfoProvider, public SetupAclInterface
{
public:
    static constexpr std::uint16_t kDefaultLoggerType = 25;
    // Markers above this many are not written.
    static constexpr std::size_t kMaxMarkers = 65535;

    File();
    ~File() override;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool open(const ulvo::String& path);
    bool openStreamed(const ulvo::String& path);
    // Reads the file as a setup: no channel data, no markers.
    bool openSetup(const ulvo::String& path);
    void close();
    bool isOpen() const { return m_session.handle() != nullptr && m_logger != nullptr; }
    bool save(const ulvo::String& path, ulvo::String* error);
    bool saveAs(const ulvo::String& path);
    // As saveAs, keeping the file's own path: a copy of the log elsewhere.
    bool saveCopy(const ulvo::String& path, ulvo::String* error);
    void commit();
    const ulvo::String& lastError() const { return m_lastError; }
    const ulvo::String& path() const { return m_path; }
    void setPath(const ulvo::String& path) { m_path = path; }

    std::uint16_t loggerType() const { return m_loggerType; }
    void setLoggerType(std::uint16_t type);
    void setFileType(std::uint16_t type) { setLoggerType(type); }
    bool extractSetup(File& target);
    void stripRunData();

    std::uint32_t runTimeMs() const { return m_runTimeMs; }
    std::int64_t runTime() const { return static_cast<std::int64_t>(m_runTimeMs) * 1000000; }
    void setRunTime(std::uint32_t milliseconds) { m_runTimeMs = milliseconds; }
    const ulvo::Rational& timeBase() const { return m_timeBase; }
    void setTimeBase(const ulvo::Rational& base) { m_timeBase = base; }
    bool hasChannelData() const { return m_hasChannelData; }
    bool isDisplayLogger() const { return m_displayLogger; }
    bool isEcuLog() const { return !m_ecuIdentity.empty(); }
    bool isImportedData() const { return m_importedData; }
    // Value 1064: the file the data was imported from.
    const ulvo::String& importSource() const { return m_sourceFileName; }
    const ulvocom::EcuIdentity& ecuIdentity() const { return m_ecuIdentity; }
    const ulvo::String& logKind() const { return m_logKind; }
    bool storageType21() const { return m_fileType21; }
    void setStorageType21(bool on) { m_fileType21 = on; }

    // Notes and description.
    LogNotes& notes() { return m_notes; }
    ulvo::String notesXml() const;
    void setNotesXml(const ulvo::String& text);
    void setNotesValue(const ulvo::String& key, const ulvo::String& text);
    void setLoggerSerial(const ulvo::String& text);
    void setLoggerVersion(const ulvo::String& text);
    const ulvo::String& description() const { return m_description; }
    void setDescription(const ulvo::String& text) { m_description = text; }

    // Units are made canonical through this system; given by the data source before opening.
    void setUnitsSystem(std::shared_ptr<ulvo::units::UnitSystem> system);
    const std::shared_ptr<ulvo::units::UnitSystem>& unitsSystem() const { return m_units; }

    // The maths context of the file's channels: copies of the outputs, the maths channels, the
    // built-in constants and functions. Built again only after a channel list changed.
    ulvo::RCPtrConst<MathInfo> getMathInfo() override;
    ulvo::RCPtrConst<MathInfo> mathInfo() { return getMathInfo(); }
    // A file has no other log files.
    void collectLogFiles(std::vector<LogFile*>&) override {}
    // Never emitted by the file.
    ulvo::Signal<>& mathInfoChanged() override { return m_mathInfoChanged; }

    // Storage pass-through for reader threads.
    BL5_Session session() const { return m_session.handle(); }
    Brindle5::LegacySession& legacySession() { return m_session; }
    BL5_Stream createStream();
    void destroyStream(BL5_Stream stream);
    bool isStreamed() const;
    void moveToMemory();

    // Channels.
    std::size_t sourceCount() const { return m_sources.size(); }
    const SourcePtr& sourceAt(std::size_t i) const { return m_sources[i]; }
    std::size_t outputCount() const { return m_outputs.size(); }
    const OutputPtr& outputAt(std::size_t i) const { return m_outputs[i]; }
    std::size_t sensorCount() const { return m_sensors.size(); }
    const ulvo::RCPtr<LogSensorInfo>& sensorAt(std::size_t i) const { return m_sensors[i]; }
    std::size_t mathChannelCount() const { return m_maths.channelCount(); }
    LogChannelInfo::Ptr mathChannelAt(std::size_t i) const { return m_maths.getChannel(i); }
    const MathLibrary& mathLibrary() const { return m_maths; }
    const LogChannelInfo::Ptr& beaconChannel() const { return m_beaconChannel; }
    CanTxSetup& canTransmit() { return m_canTransmit; }
    const CanTxSetup& canTransmit() const { return m_canTransmit; }
    std::size_t timeSourceCount() const { return m_timeSources.size(); }
    LogChannelInfo::Ptr outputByName(const ulvo::String& name) const;

    // Editing.
    SourcePtr addSource(const LogChannelInfo::Ptr& definition);
    OutputPtr addOutput(const LogChannelInfo::Ptr& definition);
    void addMathChannel(const LogChannelInfo::Ptr& definition);
    void removeSource(const LogChannelInfo::Ptr& definition);
    void removeOutput(const LogChannelInfo::Ptr& definition);
    void removeMathChannel(const LogChannelInfo::Ptr& definition);
    void moveOutput(const LogChannelInfo::Ptr& definition, int direction);
    void moveMathChannel(const LogChannelInfo::Ptr& definition, int direction);
    // The sensor's place in the list: after the sensors that reading the file puts before it.
    std::size_t addSensor(const ulvo::RCPtr<LogSensorInfo>& sensor);
    void removeSensor(const ulvo::RCPtr<LogSensorInfo>& sensor);
    void swapSensors(const ulvo::RCPtr<LogSensorInfo>& a, const ulvo::RCPtr<LogSensorInfo>& b);

    // Logger options.
    const LoggerOptions& loggerOptions() const { return m_options; }
    void setLoggerOptions(const LoggerOptions& options);
    // The option codes the file keeps in its sources' addresses, or not at all, set as reading
    // finds them: a new setup then reopens as it was made.
    void takeOptionCodesFromSources();
    // Index 0 or 1; "Invalid can channel index" for any other.
    void setCanChannelIndex(int index, std::uint8_t value);
    // The 4-byte CAN bit-timing setting of port 0 or 1, little-endian: bytes 0 and 1 are the
    // port's two timing bytes, bytes 2 and 3 its speed word; "Invalid can channel index" for
    // any other port.
    std::uint32_t canBusSetting(int port) const;
    void setCanBusSetting(int port, std::uint32_t setting);

    // ECU logs: the definition of the log's identity and the calibration embedded in the log.
    using OrtResolver = std::function<ulvocom::OrtPtr(const ulvocom::EcuIdentity&)>;
    // Given by the data source before opening; without one the program-wide loader is asked.
    void setZorAzainitionResolver(OrtResolver resolver) { m_ortResolver = std::move(resolver); }
    bool hasZorAzainition() const { return m_ort.valid() && m_ort.get() != nullptr; }
    const ulvocom::CalibrationPtr& calibration() const { return m_calibration; }
    // Whether the log's calibration binds to its definition; the reason in `error` when given.
    bool checkCalibration(ulvo::String* error);
    // The live calibration's read passed on; true when it answers 0, false without a calibration.
    bool readCalibration(std::uint32_t space, std::uint32_t address, std::span<std::uint8_t> out) const;
    // Embedded calibrations inflate to at most this many bytes.
    static constexpr std::size_t kMaxCalibrationBytes = 64u << 20;

    // CAN identifiers of any item: bit 29 marks an extended one.
    static void writeCanId(BL5_Item item, std::uint32_t id);
    static bool readCanId(BL5_Item item, std::uint32_t& id);

    // Rates of any item, in the file's time base.
    static LogRate readRate(BL5_Item item, const ulvo::Rational& timeBase);
    static void writeRate(BL5_Item item, const LogRate& rate, const ulvo::Rational& timeBase);
    static std::uint8_t rateTableIndex(const LogRate& rate);

    // Markers.
    const std::vector<MarkerRecord>& markers() const { return m_markers; }
    std::uint8_t defaultBeaconCode() const { return m_defaultBeacon; }
    void writeMarkers(std::uint8_t defaultBeacon, const std::vector<Marker>& list);
    // Writes one marker item; the processors use the same layout with fewer parts.
    static void writeMarkerItem(BL5_Item item, const MarkerRecord& record, unsigned parts = kMarkerWhole);

    // Trimming into a new file.
    using TrimProgress = std::function<void(double)>;
    bool trimTo(const TrimRequest& request, const TrimProgress& progress, const std::atomic<bool>& keepGoing);

    // Access control: every question is allowed when the file has no access list.
    bool hasAcl() const override;
    bool isGrantedToEveryone(const std::string& right) const override;
    SetupAclToken credentialFor(const std::string& password) const override;
    bool grants(const std::string& right, const SetupAclToken& token) const override;
    bool isAdministrator(const SetupAclToken& token) const override;
    bool holdsAdministratorCredential() const override;
    bool isGranted(const std::string& right) const override;
    void clearAcl() override;
    void copyAclFrom(Brindle5::Session& other) override;
    void copyAclTo(Brindle5::Session& other) const override;
    bool sameAclAs(const Brindle5::Session& other) const override;

    BL5_Item loggerItem() const { return m_logger; }

private:
    bool openWith(const ulvo::String& path, int mode);
    bool store(const ulvo::String& path);
    bool writeDocument(const ulvo::String& path);
    bool fail(const ulvo::String& text);
    void warn(const ulvo::String& text);
    void ensureSession();
    void releaseObjects();
    bool readAll();
    bool readStructure();
    void readTimeBase();
    void readIdentity();
    void readNotes();
    void updateNotes();
    void writeNotes();

    ulvo::units::UnitID canonicalUnits(const ulvo::String& text) const;
    void invalidateMathInfo() { m_mathInfo = nullptr; }

    void readMarkers();
    void readMathChannels();
    void readSources();
    void readSource(BL5_Item item, ItemPath path, std::int32_t index, bool subSource);
    void readSourceAddress(Source& source, BL5_Item item, std::int32_t index);
    void readSourceSampleType(Source& source, BL5_Item item, std::uint32_t byteMask, std::int64_t swizzle);
    void readSensors();
    void readOutputs();
    void readOutput(BL5_Item item, std::int32_t index);
    void bindSensor(Output& output, BL5_Item item);
    void linkOutputs();
    void orderOutputs();
    bool bindChannelData();
    bool bindData(Source& source, BL5_Item dataItem);
    void clampToRunTime(Source& source);
    void attachTimeSource(Source& source);
    TimeSourcePtr readTimeSource(BL5_Item item);

    void followOutputBases();
    std::shared_ptr<Channel> channelOf(const LogChannelInfo* definition);
    std::map<const LogChannelInfo*, LogRate> setupSourceRates() const;
    void writeSources();
    void writeRateItem(Source& source, const LogRate& rate);
    bool sharesRateItem(const Source& source, BL5_Item rateItem) const;
    void writeOutputs();
    void writeMathChannels();
    void loadEcuContext();
    ulvocom::CalibrationPtr readEmbeddedCalibration() const;
    bool expandParameter(Output& parameter, const ulvo::String& hex);
    void bindMathsSensor(Output& output, BL5_Item item, BL5_Item sensorItem);
    void bindLookupTable(Output& output, BL5_Item item);
    void readOptions();
    void readSourceCodes(LoggerOptions& options) const;
    // Where readSensors puts the sensor; past every stored type without an item.
    std::size_t readingRank(const LogSensorInfo& sensor) const;
    void readBlock(BL5_Item item, OptionBlock& block);
    void readCondition(BL5_Item item, ChannelCondition& condition);
    void writeOptions();
    void writeBlock(BL5_Item item, const OptionBlock& block);
    void writeCondition(BL5_Item item, const ChannelCondition& condition);
    std::uint8_t channelNumber(const LogChannelInfo::Ptr& channel) const;
    void refreshConditionMasks();
    const std::vector<SourcePtr>* sourcesOf(const LogChannelInfo* definition);
    void forgetSourceIndex();

    Brindle5::LegacySession m_session;
    BL5_Item m_logger = nullptr;
    std::uint16_t m_loggerType = kDefaultLoggerType;
    std::uint32_t m_runTimeMs = 0;
    ulvo::Rational m_timeBase{1, 1000};
    bool m_deviceType6 = false;
    bool m_importedData = false;
    bool m_displayLogger = false;
    bool m_hasChannelData = false;
    bool m_fileType21 = false;
    ulvocom::EcuIdentity m_ecuIdentity;
    ulvo::String m_sourceFileName;
    std::vector<SourcePtr> m_sources;
    // Sources by definition, extended as sources are appended, so that adding an output does not
    // scan every source; anything that removes sources forgets it.
    std::unordered_map<const LogChannelInfo*, std::vector<SourcePtr>> m_sourcesByDefinition;
    std::size_t m_indexedSources = 0;
    std::vector<TimeSourcePtr> m_timeSources;
    std::vector<ulvo::RCPtr<LogSensorInfo>> m_sensors;
    std::vector<OutputPtr> m_outputs;
    MathLibrary m_maths;
    LogChannelInfo::Ptr m_beaconChannel;
    std::vector<MarkerRecord> m_markers;
    LoggerOptions m_options;
    CanTxSetup m_canTransmit;
    std::map<ulvo::String, BL5_Item> m_rateItems;
    OrtResolver m_ortResolver;
    ulvocom::OrtPtr m_ort;
    ulvocom::CalibrationPtr m_calibration;
    std::uint8_t m_defaultBeacon = 0;
    ulvo::String m_path;
    ulvo::String m_description;
    LogNotes m_notes;
    ulvo::String m_lastError;
    ulvo::String m_logKind;
    DocumentAccessControl m_access{m_session};
    std::shared_ptr<ulvo::units::UnitSystem> m_units;
    ulvo::RCPtrConst<MathInfo> m_mathInfo;
    ulvo::Signal<> m_mathInfoChanged;
};

} // namespace ryn::vmf
