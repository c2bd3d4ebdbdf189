#pragma once
// How the raw numbers recorded for one channel become engineering values: byte order, byte
// selection, mask, sign, rational scaling and an optional breakpoint table. Shared by reference
// count; every conversion is const so one description serves several reading threads.
#include "log_formatter.h"
#include "log_mathtokenlist.h"
#include "log_packedvar.h"
#include "log_rawsamplelayout.h"

#include "brindle5/brindle5.h"

#include "ulvocom_functionstring.h"
#include "ulvocom_functiontable.h"
#include "ulvocom_rationalfunction.h"
#include "ulvocom_var.h"

#include "ulvo_bitstring.h"
#include "ulvo_refcount.h"
#include "ulvo_string.h"
#include "ulvo_unitid.h"

#include <cstdint>
#include <span>
#include <vector>

namespace ulvo
{
class Archive;
}

namespace ulvocom
{
class EcuObject;
struct EcuDataRef;
} // namespace ulvocom

namespace ryn
{

class SampleBlock;
struct SensorIntegerDecode;

// Kept apart so that the description's plain fields carry no virtual operations.
class LogSensorInfoMixin
{
};

class LogSensorInfo : public ulvo::RCObject, public LogSensorInfoMixin
{
public:
    static constexpr std::uint32_t kSigned = 0x1;
    static constexpr std::uint32_t kKindScalar = 0x2;
    static constexpr std::uint32_t kKindRational = 0x4;
    static constexpr std::uint32_t kKindIntegrator = 0x8;
    static constexpr std::uint32_t kKindBitmask = 0x10;
    static constexpr std::uint32_t kKindTable = 0x20;
    static constexpr std::uint32_t kKindFunctionText = 0x40;
    static constexpr std::uint32_t kKindEcuString = 0x80;
    static constexpr std::uint32_t kKindBitString = 0x100;
    static constexpr std::uint32_t kKindMaths = 0x200;
    static constexpr std::uint32_t kEndianGiven = 0x400;
    static constexpr std::uint32_t kEndianSwap = 0x800;
    static constexpr std::uint32_t kAutoRange = 0x1000;
    static constexpr std::uint32_t kResample = 0x2000;
    static constexpr std::uint32_t kStoredReciprocal = 0x4000;

    static constexpr std::uint32_t kNoBookmark = 0xFFFFFFFF;
    static constexpr std::uint8_t kNoByteSelect = 10;
    // A raw word, the size a sensor has until something says otherwise.
    static constexpr std::int32_t kWordSize = 2;

    // Raw types of a block that hold IEEE floats; every other code takes the integer path.
    static constexpr std::int32_t kRawFloat = 0x44;
    static constexpr std::int32_t kRawDouble = 0x48;

    LogSensorInfo() = default;
    // The description of an ECU definition object.
    explicit LogSensorInfo(const ulvocom::EcuObject& object);
    // Bytes of an ECU object that a logger records: the byte selection and scaling follow them.
    LogSensorInfo(const ulvocom::EcuDataRef& logged, const ulvocom::EcuObject& object);
    // The bookmark names the item this object was read from, so a copy has none.
    LogSensorInfo(const LogSensorInfo& other);
    LogSensorInfo& operator=(const LogSensorInfo&) = delete;
    ~LogSensorInfo() override = default;

    virtual LogSensorInfo* clone() const;

    bool hasErrorText() const { return (flags & kKindTable) != 0 && !table.errorText().empty(); }
    bool hasByteSelect() const { return byteSelect >= 1 && byteSelect <= 9; }
    bool swapsBytes() const { return (flags & (kEndianGiven | kEndianSwap)) == (kEndianGiven | kEndianSwap); }
    bool isSigned() const { return (flags & kSigned) != 0; }
    bool hasTable() const { return (flags & kKindTable) != 0; }
    double byteSelectFactor() const;

    void setSigned(bool isSigned);
    // A different script drops the token form it was made from.
    void setMathFunction(const ulvo::String& text);
    // Whoever changes formatText calls this: a formatter of the text, none for an empty one.
    void updateFormatter();

    ulvo::String kindName() const;
    ulvo::String endianText() const;
    static std::vector<ulvo::String> endianChoices();
    // True when `text` became a label (error, bit-string or value-to-text entry); otherwise the
    // text is left for the caller's number format.
    bool valueText(const ulvocom::Var& value, ulvo::String& text) const;

    std::uint64_t swapBytes(std::uint64_t raw, int size) const;
    std::uint64_t selectByte(std::uint64_t raw) const;
    std::uint64_t extendToSize(std::uint64_t raw, int size) const;
    std::uint64_t maskAndExtend(std::uint64_t raw, int size) const;
    std::int64_t rawToInteger(std::uint64_t raw, int size) const;
    double rawToDouble(std::uint64_t raw, int size) const;
    double scaleDouble(double x) const;
    ulvocom::Var scaleValue(const ulvocom::Var& value) const;
    ulvocom::Var unscaleValue(const ulvocom::Var& value, int size) const;

    // Masks, signs, scales and looks up values a channel's own decoding already produced;
    // bitWidth is the width of the block's raw samples.
    void applyInPlace(std::span<ulvocom::Var> values, int bitWidth) const;
    void applyInPlace(std::span<PackedVar> values, int bitWidth) const;
    // Whether applyInPlace changes any value: false with nothing to mask, scale or look up.
    bool changesValues() const { return bitmask != 0 || !scaling.isIdentity() || hasTable(); }
    // Decodes raw words of the layout's raw type and record size (the low bytes of each word) into
    // `out`, one per word, then scales them. A size outside 1 to 8 leaves nothing readable: every
    // value is invalid. The layout's arithmetic also types integer words: Signed reads them signed
    // (as a signed sensor does), Float reinterprets their bits by the layout's bit size.
    void convertRawWords(std::span<const std::uint64_t> rawWords, const RawSampleLayout& layout,
                         std::span<ulvocom::Var> out) const;
    // Converts a block's raw samples into its values: record fields and raw words through the
    // block's own decoding and then this sensor, other raw types through convertRawWords.
    void convertRawSamples(SampleBlock& block) const;
    // Whether rawWordReals gives, for raw words of the layout (raw types kRawWord1 to kRawWord8,
    // one word a record), exactly the doubles that the block's decoding, this sensor and
    // SampleBlock::valuesToReals give: integer words, masked or not, under an identity or a
    // plain linear scaling, without a table.
    bool decodesRawWordsToReals(const RawSampleLayout& layout) const;
    // The doubles of `n` raw words of the layout stored side by side from `bytes`.
    void rawWordReals(const std::uint8_t* bytes, std::uint64_t n, const RawSampleLayout& layout,
                      double* out) const;

    // The archive form, both directions.
    void serialize(ulvo::Archive& archive);
    // A sensor item of a storage document; false for an item of no sensor kind or an unreadable
    // maths item.
    bool readBrindle(BL5_Item item);
    // As readBrindle, with the wrapped sensor kind given instead of read from the item.
    bool readBrindleWrapped(BL5_Item item, std::uint16_t wrapped);
    // Throws ulvo::Exception when a scaling other than a rational one has no linear form.
    bool writeBrindle(BL5_Item item) const;

    void setByteSelectFromLogEntry(const ulvocom::EcuDataRef& logged, const ulvocom::EcuObject& object);
    void adaptToEcuLog(const ulvocom::EcuObject& object, std::int16_t shift);

    std::uint32_t bookmark = kNoBookmark;
    std::uint8_t byteSelect = kNoByteSelect;
    ulvo::String name;
    ulvo::String description;
    std::int32_t size = kWordSize;
    std::uint64_t bitmask = 0;
    double min = 0.0;
    double max = 0.0;
    ulvocom::RationalFunction scaling;
    std::uint32_t flags = kAutoRange;
    std::uint32_t typeCode = 0;
    ulvocom::FunctionTable table;
    ulvocom::FunctionString textTable;
    ulvo::BitString bitStrings;
    std::int16_t kindParameter = 0;
    std::uint16_t storageType = 0;
    std::uint32_t storageSubType = 0xFFFFFFFF;
    ulvo::String formatText;
    ulvo::RCPtr<Formatter> formatter;
    ulvo::String mathFunction;
    MathTokenList mathTokens;
    ulvo::units::UnitID unit;
    double resampleMs = 0.0;

private:
    ulvocom::Var scaleAndLookUp(const ulvocom::Var& value) const;
    ulvocom::Var maskedWithSign(const ulvocom::Var& value, int top) const;
    void decodeFloatWords(std::span<const std::uint64_t> rawWords, int width,
                          std::span<ulvocom::Var> out) const;
    void decodeIntegerWords(std::span<const std::uint64_t> rawWords, int width, const RawSampleLayout& layout,
                            std::span<ulvocom::Var> out) const;
    SensorIntegerDecode integerDecode(int width, const RawSampleLayout& layout) const;
    // Integer words under a plain linear scaling come out as doubles and nothing else.
    bool decodesToPlainReals(const RawSampleLayout& layout) const;
    void decodeIntegerReals(std::span<const std::uint64_t> rawWords, const RawSampleLayout& layout,
                            double* out) const;
    // Floats under a plain linear scaling come out as doubles while they are finite numbers;
    // false when a word is not one.
    bool decodesFloatsToPlainReals(const RawSampleLayout& layout) const;
    bool decodeFloatReals(std::span<const std::uint64_t> rawWords, double* out) const;
    // The block's floats straight into its doubles; false, with the block left to the packed
    // decoding, when one is not a finite number.
    bool convertFloatReals(SampleBlock& block) const;
};

} // namespace ryn
