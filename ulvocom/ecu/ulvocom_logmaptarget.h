#pragma once
// The calibration map a log map's results are meant for, as an item: the map named by the log
// map's "target_map" attribute when it has the log map's shape, else the calibration's own cells
// of the log map, scaled like the log map's channel.
#include "ulvocom_ortitem.h"

namespace ulvocom
{

class LogMapTarget : public OrtItem
{
public:
    explicit LogMapTarget(LogMap& logMap);

    void accept(ulvo::Visitor& visitor) override;
    std::unique_ptr<MetaObject> clone() const override
    {
        return std::unique_ptr<MetaObject>(new LogMapTarget(*this));
    }
    LogMapTarget* asLogMapTarget() override { return this; }
    LogMap* logMap() override { return m_logMap; }
    std::uint32_t dimensionCount(ICalibration* calibration = nullptr) const override;
    std::uint32_t cellCount(ICalibration* calibration = nullptr) const override;
    MetaObject* dimension(std::uint32_t index, ICalibration* calibration = nullptr) const override;
    bool isWritable(ICalibration* calibration = nullptr) const override;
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
    std::uint32_t dependencyCount(ICalibration* calibration = nullptr) const override;
    // 0 naming Option, 1 the log map, 2 the target map, then the target map's dependencies.
    OrtItem* getDependency(int index, ICalibration* calibration = nullptr) const override;
    std::uint32_t valueType(ICalibration* calibration = nullptr) const override;
    Var readReal(const Dimensions& cell, ICalibration* calibration = nullptr) const override;
    int kind() const override { return ItemKind::kLogMapTarget; }

    // Looks the "target_map" attribute up again unless the live target already has that name; a
    // map of another shape is dropped with an Error record in the program log.
    void resolveTargetMap();
    // Forgets the resolved map, so that the next resolution looks it up again.
    void dropTarget() { m_target.reset(); }
    // Null when the map went away.
    Map* targetMap() const { return m_target.get(); }
    // How many lookups resolution made, so that callers can see it kept a live target.
    std::uint32_t lookupCount() const { return m_lookups; }

protected:
    LogMapTarget(const LogMapTarget&) = default;

private:
    const MetaObject* source() const;

    LogMap* m_logMap;
    ulvo::GuardedPtr<Map> m_target;
    std::uint32_t m_lookups = 0;
};

} // namespace ulvocom
