#pragma once
// The shared definition of one channel: how its samples are stored, where its values come from
// (a base definition, a bound channel, a sensor, a maths script), how they are shown, and the
// settings of an adjustment channel. Always held through std::shared_ptr; definitions form trees
// owned from the root down (derived definitions strongly, the base weakly). Published definitions
// are values: a change is made on a clone that then replaces the original.
#include "log_channelinfolink.h"
#include "log_formatter.h"
#include "log_sampleformat.h"

#include "log_sensorinfo.h"
#include "setup_lograte.h"

#include "ulvocom_var.h"

#include "ulvo_refcount.h"
#include "ulvo_string.h"
#include "ulvo_unitid.h"
#include "ulvo_uuid.h"

#include <atomic>
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

namespace ulvo
{
class Archive;
}

namespace ryn
{

class SampleBlock;

struct LogChannelFlags
{
    std::uint32_t raw : 1 = 0;
    std::uint32_t maths : 1 = 0;
    std::uint32_t adjustment : 1 = 0;
    std::uint32_t bit3 : 1 = 0;
    std::uint32_t internal : 1 = 0;
    std::uint32_t calculatedDistance : 1 = 0;
    std::uint32_t bit6 : 1 = 0;
    std::uint32_t isSigned : 1 = 0;
    std::uint32_t bigEndianSource : 1 = 0;
    std::uint32_t rootFlag9 : 1 = 0;
    std::uint32_t ccp : 1 = 0;
    std::uint32_t xcp : 1 = 0;
    std::uint32_t sourceFlag12 : 1 = 0;
    std::uint32_t sourceFlag13 : 1 = 0;
    std::uint32_t listed : 1 = 1;
    std::uint32_t priority : 1 = 0;
    std::uint32_t enabled : 1 = 1;
    std::uint32_t mathsPermitted : 1 = 1;
    std::uint32_t bit18 : 1 = 0;
    std::uint32_t bit19 : 1 = 0;
    std::uint32_t autoRange : 1 = 1;
    std::uint32_t resample : 1 = 0;
    std::uint32_t decodeRaw : 1 = 1;
    std::uint32_t hidden : 1 = 0;
    std::uint32_t zeroOffset : 1 = 1;
    std::uint32_t zeroOffsetGlobal : 1 = 1;
    std::uint32_t unused : 6 = 0;

    // Bit n of the word is flag bit n.
    std::uint32_t word() const { return std::bit_cast<std::uint32_t>(*this); }
    static LogChannelFlags fromWord(std::uint32_t word) { return std::bit_cast<LogChannelFlags>(word); }

    friend bool operator==(const LogChannelFlags& a, const LogChannelFlags& b)
    {
        return a.word() == b.word();
    }
};

static_assert(sizeof(LogChannelFlags) == 4);

// The plain fields of a definition, copied as one; those with invariants (base, derived list,
// raw type and size, sample count, sensor, cached decimals) are kept by LogChannelInfo itself.
struct LogChannelInfoFields
{
    ulvo::String name;
    SampleFormat sampleFormat;
    LogRate logRate{LogRate::Kind::Off};
    // FILETIME ticks of construction.
    std::uint64_t cacheTime = 0;
    std::int16_t sourceWord = 1;
    std::int32_t sourceKind = 0;
    std::int32_t sourceIndex = -1;
    LogChannelFlags flags;
    std::uint8_t sourceByte = 0;
    std::int32_t interpolation = 0;
    std::int32_t defaultInterpolation = 0;
    std::uint8_t sourceByte2 = 0;
    std::uint32_t address = 0;
    std::uint32_t size = 1;
    std::uint16_t comcode = 0;
    std::uint32_t comcode32 = 0;
    std::uint16_t sourceWord2 = 0;
    ulvo::String canSpec;
    ulvo::String comment;
    ulvo::String sourceText;
    ulvo::String adjustmentBase;
    std::int32_t filterKind = 0;
    std::int32_t declickKind = 0;
    ulvocom::Var offset;
    double filterHz1 = 10.0;
    double filterHz2 = 100.0;
    std::uint32_t filterTaps = 51;
    ulvocom::Var declickThreshold;
    std::int32_t declickMaxWidth = 2;
    // 0 or more when the logger recorded a zero channel ("~Z:" and the name) beside this one.
    std::int16_t zeroIndex = -1;
    std::uint32_t xcpAddress = 0;
    std::uint32_t xcpAddress2 = 0;
    std::uint32_t xcpId1 = 0;
    std::uint32_t xcpId2 = 0;
    std::uint8_t xcpValueSize = 0;
    std::uint16_t xcpStation = 0;
    std::uint8_t xcpPort = 0;
    std::int32_t sourceInt = 0;
    std::int32_t channelIndex = -1;
    ulvo::String script;
    ulvo::units::UnitID units;
    ulvo::units::UnitID overrideUnits;
    ulvo::units::UnitID displayUnits;
    double displayGain = 1.0;
    double displayOffset = 0.0;
    double resampleMs = 1.0;
    double rangeMin = 0.0;
    double rangeMax = 0.0;
    double dataLimitsMin = 0.0;
    double dataLimitsMax = 0.0;
    double autoLimitsMin = 0.0;
    double autoLimitsMax = 0.0;
    double limitsExtra = 0.0;
    double resolution = -1.0;
    std::int32_t decimalPlacesSetting = -1;
    ulvo::RCPtr<Formatter> formatter;
    ulvo::String formatText;
    ulvo::Uuid guid{true};
    std::int32_t storageTypeId = -1;
    std::int32_t storageBookmark = -1;
    std::int32_t storageBookmark2 = -1;
    std::uint64_t reserved64 = 0;
};

// How a copy takes the source's derived definitions and sensor.
enum class DerivedCopyMode
{
    Deep,
    Bare,
    Share,
    SensorOnly,
};

class LogChannelInfo : public LogChannelInfoFields, public std::enable_shared_from_this<LogChannelInfo>
{
public:
    using Ptr = std::shared_ptr<LogChannelInfo>;
    using ConstPtr = std::shared_ptr<const LogChannelInfo>;

    // Kinds answered by `kind` for the channel list's icons.
    static constexpr int kKindLogged = 2;
    static constexpr int kKindMaths = 3;
    static constexpr int kKindDistance = 4;
    static constexpr int kKindAdjustment = 5;
    static constexpr int kKindInternal = 6;

    // Base chains deeper than this are treated as cycles.
    static constexpr int kMaxChainDepth = 64;

    LogChannelInfo();
    explicit LogChannelInfo(const Ptr& base);
    // Copies every field but the storage fields, the derived list, the cached decimal places,
    // reserved64 and the sensor.
    LogChannelInfo(const LogChannelInfo& other);
    LogChannelInfo& operator=(const LogChannelInfo&) = delete;
    // Detaches the direct derived definitions first: they become roots.
    ~LogChannelInfo();

    static Ptr create() { return std::make_shared<LogChannelInfo>(); }
    static Ptr createDerived(const Ptr& base) { return std::make_shared<LogChannelInfo>(base); }
    // The full value copy: also the storage fields, cached decimals and reserved64, sharing the
    // derived list and the sensor.
    static Ptr fullCopy(const LogChannelInfo& other);

    static Ptr clone(const LogChannelInfo& other);
    static Ptr cloneBare(const LogChannelInfo& other);
    static Ptr cloneSharing(const LogChannelInfo& other);
    static Ptr cloneWithoutOutputs(const LogChannelInfo& other);
    void assign(const LogChannelInfo& other);
    // Throws std::bad_weak_ptr in mode Deep when this definition is not held by a shared pointer.
    void assignDerivedAndSensor(const LogChannelInfo& source, DerivedCopyMode mode);

    // Base relation.
    Ptr getBase() const;
    // Whether convertBlock decodes raw words by the sample layout alone: no sensor, and no base
    // definition whose values pass through this one.
    bool decodesByLayoutAlone() const;
    // Refuses (silently) this definition itself and any definition of its derived tree.
    void setBase(const Ptr& base);
    void inheritRawShape();
    void copyRawShape(const LogChannelInfo& other);
    bool isInDerivedTree(const LogChannelInfo* d) const;
    // The root of the base chain; empty without a base; this definition when the walk returns.
    Ptr baseChain() const;
    // Throws ulvo::InternalException "Cyclic channel source graph detected." on a cycle.
    bool dependsOn(const LogChannelInfo* d) const;
    bool rootIs(const ulvo::Uuid& guid) const;
    ulvo::Uuid baseGuid() const;
    ulvo::String baseName() const;
    void detachFromBase();
    // Binds to the link of the channel that carries the base; throws ulvo::Exception "Invalid
    // source info in channel fixup routine" without a base and "Invalid source channel fixup"
    // when the link's GUID is not the base's.
    void fixupSource(const std::shared_ptr<LogChannelInfoLink>& channel);
    std::shared_ptr<LogChannelInfoLink> sourceChannel() const { return m_sourceChannel.lock(); }
    Ptr mathsSource() const;
    bool hasMathsAncestor() const { return mathsSource() != nullptr; }

    // Derived list.
    const std::vector<Ptr>& derived() const { return m_derived; }
    void addDerived(const Ptr& info) { m_derived.push_back(info); }
    void removeDerived(std::size_t index);
    void clearDerived() { m_derived.clear(); }
    void setSampleCount(std::uint64_t n);
    std::uint64_t sampleCount() const { return m_sampleCount; }

    // Raw type and size: setting the type recomputes the size.
    std::int32_t rawType() const { return m_rawType; }
    std::uint32_t rawSize() const { return m_rawSize; }
    void setRawType(std::int32_t rawType);
    static std::uint32_t rawSizeOf(std::int32_t rawType);
    // The record size of a record-field channel (raw type 0x8000), which its type cannot tell.
    void setRawSize(std::uint32_t rawSize) { m_rawSize = rawSize; }

    // Sensor and raw flag.
    ulvo::RCPtr<LogSensorInfo> sensor() const { return m_sensor; }
    void setSensor(const ulvo::RCPtr<LogSensorInfo>& sensor);
    // Replaces the sensor without recomputing the raw flags.
    void replaceSensor(const ulvo::RCPtr<LogSensorInfo>& sensor) { m_sensor = sensor; }
    void updateRawFlag();
    void ensureSensor();
    void dropSensor(const LogSensorInfo* sensor);
    ulvo::String sensorName() const;
    std::uint64_t sensorMask() const;
    void rangeFromSensor();
    std::uint32_t effectiveRawSize() const;

    // Logging rate.
    LogRate getDataType() const;
    bool isVariableRate() const;
    bool isFixedRate() const;
    // Throws std::domain_error for a fixed rate whose period is not above 0.
    double sampleRateHz() const;
    bool isConstant() const;
    ulvo::String logRateText() const;

    // Units.
    bool setUnits(const ulvo::units::UnitID& unitId);
    bool setOverrideUnits(const ulvo::units::UnitID& unitId);
    bool setDisplayUnits(const ulvo::units::UnitID& unitId, double gain, double offset);
    const ulvo::units::UnitID& effectiveUnits() const;
    const ulvo::units::UnitID& shownUnits() const;
    ulvocom::Var toDisplay(const ulvocom::Var& value) const;
    double toDisplay(double value) const { return value * displayGain + displayOffset; }

    // Ranges.
    double autoMaximum() const;
    double autoMinimum() const;
    double maximum() const;
    double minimum() const;
    double maximumPossible() const;
    double minimumPossible() const;
    double sensorMaximum() const;
    double sensorMinimum() const;
    double displayAutoMaximum() const { return toDisplay(autoMaximum()); }
    double displayAutoMinimum() const { return toDisplay(autoMinimum()); }
    double displayMaximumPossible() const { return toDisplay(maximumPossible()); }
    double displayMinimumPossible() const { return toDisplay(minimumPossible()); }
    double displaySensorMaximum() const { return toDisplay(sensorMaximum()); }
    double displaySensorMinimum() const { return toDisplay(sensorMinimum()); }
    std::pair<double, double> range() const { return {rangeMin, rangeMax}; }
    void setRange(double min, double max);

    // Decimal places, computed once and cached.
    int decimalPlaces() const;
    int computeDecimalPlaces() const;
    void resetDecimalPlaces() { m_cachedDecimalPlaces.store(-1, std::memory_order_relaxed); }
    // For definitions whose values are known to be whole numbers.
    void setCachedDecimalPlaces(int places)
    {
        m_cachedDecimalPlaces.store(places, std::memory_order_relaxed);
    }

    // Values and texts.
    ulvocom::Var convertValue(const ulvocom::Var& raw) const;
    ulvocom::Var rawValue(const ulvocom::Var& word) const;
    ulvocom::Var valueToRaw(const ulvocom::Var& value) const;
    bool valueToText(const ulvocom::Var& value, ulvo::String& text) const;
    bool hasValueTexts() const;
    ulvo::String formatValue(const ulvocom::Var& value, int decimals) const;
    int kind() const;
    bool countsAsInput(std::uint16_t modelCode) const;
    bool isCcp() const;
    bool isXcp() const;
    bool isRootFlag9() const;
    ulvo::String sourceNameText() const;
    ulvo::String typeText() const;
    void updateFormatter();

    // Model-code predicates of logger models.
    static bool isModel28(std::uint16_t code) { return code == 28; }
    static bool isModel30(std::uint16_t code) { return code == 30; }
    static bool isModel31(std::uint16_t code) { return code == 31; }
    static bool isModel25Or28(std::uint16_t code) { return code == 25 || code == 28; }
    static bool isModel30Or31(std::uint16_t code) { return code == 30 || code == 31; }
    static bool isModel25To31(std::uint16_t code) { return isModel25Or28(code) || isModel30Or31(code); }

    // Block conversion and raw decoding.
    void convertBlock(SampleBlock& block) const;
    // The value a log reader makes of one sample of this definition whose stored word is
    // `word`: the sample layout, then the conversion along the base chain. A layout without a raw
    // reader takes the word as the sample's value.
    ulvocom::Var sampleValue(const ulvocom::Var& word) const;
    void buildDecode(RawDecode& description) const;
    // Whether the bit layout can be decoded (buildDecode would not refuse it); logs nothing.
    bool buildBitOperations() const;
    RawSampleLayout getSampleLayout() const;

    // Maths and adjustment settings.
    // A fresh definition becomes a maths definition: doubles, a default sensor, no rate yet.
    void initMaths();
    void assignMathsSettings(const LogChannelInfo& other);
    // The script of an adjustment channel from its settings; empty without a base channel.
    ulvo::String buildAdjustmentScript() const;
    // Takes every adjustment setting of `other` and rebuilds the script of an adjustment channel;
    // whether any setting differed (a NaN frequency always does).
    bool takeAdjustment(const LogChannelInfo& other);
    // A new maths definition of an adjustment channel.
    static Ptr makeAdjustmentDefinition(const ulvo::String& name);

    // Archive forms.
    void loadFromText(const ulvo::String& text);
    void serializeOutput(ulvo::Archive& archive);
    void serializeSettings(ulvo::Archive& archive);
    void serializeChannelSettings(ulvo::Archive& archive);
    ulvo::String settingsDigest() const;

    ulvo::String filterName() const;
    ulvo::String declickName() const;

private:
    struct FullCopyTag
    {
    };
    LogChannelInfo(const LogChannelInfo& other, FullCopyTag);

    void copyShape(const LogChannelInfo& other);
    void resetStorage();
    void convertBlockAt(SampleBlock& block, int depth) const;
    ulvocom::Var convertValueAt(const ulvocom::Var& raw, int depth) const;
    ulvocom::Var rawValueAt(const ulvocom::Var& word, int depth) const;
    ulvocom::Var valueToRawAt(const ulvocom::Var& value, int depth) const;
    // The reason the chain has no readable samples, or null.
    const char* buildDecodeAt(RawDecode& description, int depth) const;

    std::weak_ptr<LogChannelInfo> m_base;
    std::weak_ptr<LogChannelInfoLink> m_sourceChannel;
    // Once bound, the base is whatever the channel holds; a closed channel leaves no base.
    bool m_bound = false;
    std::int32_t m_rawType = 2;
    std::uint32_t m_rawSize = 2;
    std::uint64_t m_sampleCount = 0;
    std::vector<Ptr> m_derived;
    mutable std::atomic<std::int32_t> m_cachedDecimalPlaces{-1};
    ulvo::RCPtr<LogSensorInfo> m_sensor;
};

// Rows of shared definitions answer their name in the text role.
struct LogChannelInfoModelTraits
{
    static ulvo::String text(const LogChannelInfo::Ptr& row) { return row ? row->name : ulvo::String(); }
};

struct LogSensorInfoModelTraits
{
    static ulvo::String text(const ulvo::RCPtr<LogSensorInfo>& row)
    {
        return row ? row->name : ulvo::String();
    }
};

} // namespace ryn
