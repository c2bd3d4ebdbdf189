#pragma once
// The settings and recorded values of an engine history log, each raw number kept with the
// definition item that scales it.
#include "ulvocom_var.h"

#include "ulvo_string.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ulvocom
{
class MetaObject;
}

namespace tqcore
{

// 0 none decoded, 1 "EHL FILE V0.01", 2 "EHL FILE V0.02".
using EHLVersionId = int;
// "0.01", "0.02", or empty for another value.
ulvo::String ehlVersionText(EHLVersionId version);
// 0 for an unknown text.
EHLVersionId ehlVersionFromText(const ulvo::String& text);

enum EHLChannel
{
    kEhlEngineSpeed = 0,
    kEhlCoolant = 1,
    kEhlOilTemperature = 2,
    kEhlOilPressure = 3,
    kEhlFuelPressure = 4,
};
inline constexpr int kEhlChannelCount = 5;
// The order the images store their channel blocks and bins in.
inline constexpr std::array<int, kEhlChannelCount> kEhlStoredOrder{0, 1, 3, 4, 2};

struct EHLScaledValue
{
    EHLScaledValue() = default;
    // The raw value takes the item's raw type at once.
    EHLScaledValue(const ulvocom::Var& value, ulvocom::MetaObject* scaling);

    ulvo::String text() const;
    // Keeps the stored type code; throws ulvo::BadStringConversion for text that is no number.
    void setText(const ulvo::String& text);
    double toEngineering() const;
    ulvocom::Var fromEngineering(double value) const;

    ulvo::String name;
    ulvocom::Var raw{0, ulvocom::Var::kU8};
    // Not owned; null while unbound, and then the value scales 1:1.
    ulvocom::MetaObject* item = nullptr;
    // A difference such as a bin width: scaled(raw) - scaled(0).
    bool width = false;
};

struct EHLChannelSettings
{
    EHLChannelSettings() { binSize.width = true; }
    explicit EHLChannelSettings(int id) : EHLChannelSettings() { channel = id; }

    // Raw values (type and payload) and bin counts only; names and items are not compared.
    bool differsFrom(const EHLChannelSettings& other) const;

    int channel = 0;
    EHLScaledValue rpmFilter;
    EHLScaledValue pedalFilter;
    EHLScaledValue valueFilter;
    EHLScaledValue binStart;
    EHLScaledValue binSize;
    std::uint16_t binCount = 0;
};
using EHLChannelCalibration = EHLChannelSettings;

struct EHLCalibration
{
    EHLCalibration();

    // Version 2: bit 0 of byte 0 enables the ECU's log book; other bits are kept as read.
    std::array<std::uint8_t, 4> control{};
    // Version 1: coolant, fuel pressure, oil pressure and oil temperature filters.
    std::array<EHLScaledValue, 4> filters;
    std::array<EHLChannelSettings, kEhlChannelCount> channels;
};

struct EHLTimestamp
{
    // Bytes 0-3 (year, month, day, hour) and 4-5 (minute, second) as stored.
    std::uint32_t low = 0;
    std::uint16_t high = 0;

    int year() const { return int(low & 0xFF); }
    int month() const { return int(low >> 8 & 0xFF); }
    int day() const { return int(low >> 16 & 0xFF); }
    int hour() const { return int(low >> 24); }
    int minute() const { return int(high & 0xFF); }
    int second() const { return int(high >> 8); }
    bool isEmpty() const { return month() == 0; }
    // "hh:mm:ss, d Mon y", or "Invalid" for a month outside 1-12.
    ulvo::String toString() const;
};

// The standard name of the channel unless the given one is set and not the generic "Coolant".
ulvo::String ehlChannelName(int channel, const ulvo::String& name);

struct EHLHistogram
{
    EHLHistogram() = default;
    explicit EHLHistogram(int id) : channel(id) {}

    ulvo::String name() const;
    // The name with the item's units, or "[rpm]" for engine speed.
    ulvo::String title(const ulvocom::MetaObject* item) const;

    int channel = 0;
    bool loaded = false;
    EHLScaledValue binStart;
    EHLScaledValue binSize{ulvocom::Var(250, ulvocom::Var::kU16), nullptr};
    // Milliseconds per bin.
    std::vector<std::uint32_t> bins;
};

struct EHLExtreme
{
    EHLScaledValue value;
    EHLTimestamp when;
};

struct EHLValues
{
    EHLValues();

    static constexpr std::uint32_t kNoRunDistance = 0xFFFFFFFF;

    EHLTimestamp logStart;
    std::uint32_t runDistance = kNoRunDistance;
    // Metres per run-distance count; 0 when unknown.
    double roadSpeedScalar = 0;
    // Version 1: max coolant, max fuel pressure, min oil pressure, max oil temperature.
    std::array<EHLExtreme, 4> extremes;
    std::array<EHLHistogram, kEhlChannelCount> histograms;
};
using EHLLogData = EHLValues;

} // namespace tqcore
