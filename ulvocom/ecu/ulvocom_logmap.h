#pragma once
// How values logged from a running engine are learned into the cells of a calibration map: the
// map whose cells the samples are binned on, the channels that feed it and the timing, weighting,
// filtering and change limits of the learning. The learned cells live in the calibration.
#include "ulvocom_ortitem.h"

#include <map>
#include <memory>
#include <vector>

namespace ulvo
{
class Archive;
}

namespace ulvocom
{

class LogMapTarget;

// Filter types by code and name ("Proportional" 0, "Bell Shaped" 1); names compare ignoring case.
class LogMapFilterTypes
{
public:
    LogMapFilterTypes();
    // Empty for a code without a name.
    ulvo::String name(std::int32_t code) const;
    // 0 for a name that is not registered.
    std::int32_t code(const ulvo::String& name) const;
    const std::vector<std::pair<std::int32_t, ulvo::String>>& all() const { return m_list; }

private:
    std::vector<std::pair<std::int32_t, ulvo::String>> m_list;
};

const LogMapFilterTypes& logMapFilterTypes();

class LogMap : public OrtItem
{
public:
    static constexpr std::int32_t kProportional = 0;
    static constexpr std::int32_t kBellShaped = 1;

    explicit LogMap(Ort* owner = nullptr, const ulvo::String& name = {});
    ~LogMap() override;

    void accept(ulvo::Visitor& visitor) override;
    std::unique_ptr<MetaObject> clone() const override
    {
        return std::unique_ptr<MetaObject>(new LogMap(*this));
    }
    LogMap* asLogMap() override { return this; }
    LogMap* logMap() override { return this; }
    // Kind 3: the uuid.
    ulvo::String text(int kind, ICalibration* calibration = nullptr) const override;
    std::uint32_t dimensionCount(ICalibration* = nullptr) const override { return targetMap() ? 2 : 0; }
    std::uint32_t cellCount(ICalibration* calibration = nullptr) const override;
    bool isWritable(ICalibration* = nullptr) const override { return true; }
    MetaObject* dimension(std::uint32_t index, ICalibration* calibration = nullptr) const override;
    // The learned value of a cell whose weight is above 0; not set otherwise.
    Var readValue(const Dimensions& cell, std::uint8_t* state,
                  ICalibration* calibration = nullptr) const override;
    Var readLoadedValue(const Dimensions& cell, ICalibration* calibration = nullptr) const override
    {
        return readValue(cell, nullptr, calibration);
    }
    bool writeValue(const Var& value, const Dimensions& cell, std::uint8_t state,
                    ICalibration* calibration = nullptr) override;
    Var stepRaw(const Var& raw, int steps, const Dimensions& cell,
                ICalibration* calibration = nullptr) const override;
    Var toReal(const Var& raw, const Dimensions& cell, ICalibration* calibration = nullptr) const override;
    Var toRaw(const Var& real, const Dimensions& cell, ICalibration* calibration = nullptr) const override;
    void toText(ulvo::String& out, const Var& raw, const Dimensions& cell, int precision,
                ICalibration* calibration = nullptr) const override;
    Var fromText(const ulvo::String& text, const Dimensions& cell, bool* ok,
                 ICalibration* calibration = nullptr) const override;
    void rawRange(Var* minimum, Var* maximum, ICalibration* calibration = nullptr) const override;
    void range(Var* minimum, Var* maximum, const Dimensions& cell, bool useCache,
               ICalibration* calibration = nullptr) const override;
    std::uint32_t dependencyCount(ICalibration* = nullptr) const override { return 5; }
    // 0 naming Option, 1 target map, 2 parameter, 3 and 4 the secondary and tertiary parameters;
    // std::out_of_range "LogMap::getDependency" above 4.
    OrtItem* getDependency(int index, ICalibration* calibration = nullptr) const override;
    std::uint32_t valueType(ICalibration* calibration = nullptr) const override;
    Var readReal(const Dimensions& cell, ICalibration* calibration = nullptr) const override;
    int decimals(ICalibration* calibration = nullptr) const override;
    int kind() const override { return ItemKind::kLogMap; }
    void attributesChanged() override { notifyChanged(); }
    // Re-resolves the target binding when it exists.
    void notifyChanged() override;

    virtual void renumberParameter(std::int32_t from, std::int32_t to);
    virtual void renumberMap(std::int32_t from, std::int32_t to);

    // Sets a named property (an attribute) and re-resolves the target.
    void setProperty(const ulvo::String& key, const ulvo::String& value) { setAttribute(key, value); }
    // The first Parameter whose display name or an old name equals the name, ignoring case; -1.
    static std::int32_t findParameterIndex(const ulvo::String& name, const Ort& ort);

    Map* targetMap() const;
    Parameter* parameter() const;
    Parameter* secondaryParameter() const;
    Parameter* tertiaryParameter() const;
    // Created on first use.
    LogMapTarget& target() const;
    LogMapTarget* existingTarget() const { return m_target.get(); }

    std::int32_t targetMapIndex() const { return m_targetMap; }
    void setTargetMapIndex(std::int32_t index) { m_targetMap = index; }
    std::int32_t parameterIndex() const { return m_logParam; }
    void setParameterIndex(std::int32_t index) { m_logParam = index; }
    std::uint32_t removeTimeMs() const { return m_removeTimeMs; }
    void setRemoveTimeMs(std::int64_t ms)
    {
        m_removeTimeMs = static_cast<std::uint32_t>(std::max<std::int64_t>(ms, 0));
    }
    std::uint32_t weightTimeMs() const { return m_weightTimeMs; }
    void setWeightTimeMs(std::int64_t ms)
    {
        m_weightTimeMs = static_cast<std::uint32_t>(std::max<std::int64_t>(ms, 0));
    }
    bool hasSecondary() const { return m_hasSecondary; }
    std::int32_t secondaryIndex() const { return m_secondaryParam; }
    // True for an index other than -1.
    bool setSecondaryParameter(std::int32_t index);
    double secondaryMin() const { return m_secondaryMin; }
    double secondaryMax() const { return m_secondaryMax; }
    void setSecondaryMin(double value) { m_secondaryMin = value; }
    void setSecondaryMax(double value) { m_secondaryMax = value; }
    bool hasTertiary() const { return m_hasTertiary; }
    std::int32_t tertiaryIndex() const { return m_tertiaryParam; }
    bool setTertiaryParameter(std::int32_t index);
    double tertiaryMin() const { return m_tertiaryMin; }
    double tertiaryMax() const { return m_tertiaryMax; }
    void setTertiaryMin(double value) { m_tertiaryMin = value; }
    void setTertiaryMax(double value) { m_tertiaryMax = value; }
    std::uint16_t siteAccuracyPercent() const { return m_siteAccuracy; }
    void setSiteAccuracyPercent(std::uint32_t percent) { m_siteAccuracy = clampPercent(percent); }
    std::uint16_t weight100Percent() const { return m_weight100; }
    void setWeight100Percent(std::uint32_t percent) { m_weight100 = clampPercent(percent); }
    std::int32_t filterType() const { return m_filterType; }
    void setFilterType(std::int32_t type) { m_filterType = type >= 2 ? kBellShaped : type; }
    std::uint16_t filterLimit() const { return m_filterLimit; }
    void setFilterLimit(std::uint32_t limit) { m_filterLimit = clampPercent(limit); }
    bool useModMap() const { return m_useModMap; }
    void setUseModMap(bool use) { m_useModMap = use; }
    double maxAbsoluteChange() const { return m_maxAbsolute; }
    void setMaxAbsoluteChange(double value) { m_maxAbsolute = value; }
    double maxPercentChange() const { return m_maxPercent; }
    void setMaxPercentChange(double value) { m_maxPercent = value; }
    double maxAbsoluteChangeNeg() const { return m_maxAbsoluteNeg; }
    void setMaxAbsoluteChangeNeg(double value) { m_maxAbsoluteNeg = value; }
    double maxPercentChangeNeg() const { return m_maxPercentNeg; }
    void setMaxPercentChangeNeg(double value) { m_maxPercentNeg = value; }
    const ulvo::String& uuid() const { return m_uuid; }
    void setUuid(const ulvo::String& uuid) { m_uuid = uuid; }

    bool sameSettings(const LogMap& other) const;
    // The named keys in either direction; channels and the target map by display name.
    void archive(ulvo::Archive& archive);

protected:
    // Every setting; the copy makes its own target when first asked.
    LogMap(const LogMap& other);

private:
    static std::uint16_t clampPercent(std::uint32_t value)
    {
        return static_cast<std::uint16_t>(std::min<std::uint32_t>(value, 100));
    }
    ICalibration* context(ICalibration* calibration) const { return resolve(calibration); }
    Parameter* parameterAt(std::int32_t index) const;

    std::int32_t m_targetMap = 0;
    std::int32_t m_logParam = -1;
    std::uint32_t m_removeTimeMs = 200;
    std::uint32_t m_weightTimeMs = 400;
    bool m_hasSecondary = false;
    std::int32_t m_secondaryParam = -1;
    double m_secondaryMin = 0.0;
    double m_secondaryMax = 0.0;
    bool m_hasTertiary = false;
    std::int32_t m_tertiaryParam = -1;
    double m_tertiaryMin = 0.0;
    double m_tertiaryMax = 0.0;
    std::uint16_t m_siteAccuracy = 75;
    std::uint16_t m_weight100 = 25;
    std::int32_t m_filterType = kProportional;
    std::uint16_t m_filterLimit = 10;
    bool m_useModMap = false;
    double m_maxAbsolute = 10.0;
    double m_maxPercent = 50.0;
    double m_maxAbsoluteNeg = 10.0;
    double m_maxPercentNeg = 50.0;
    mutable std::unique_ptr<LogMapTarget> m_target;
    ulvo::String m_uuid;
};

} // namespace ulvocom
