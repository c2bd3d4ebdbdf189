#pragma once
// The "Maths Sensors" page: the setup's maths sensors with their scripts, units and formats, each
// row edited in place or, through its item, in the maths editor. Rows copy as maths channels.
#include "kvt_sensorpage.h"

#include "maths_mathscriptable.h"

#include "ulvo_guarded.h"
#include "ulvo_refcount.h"

#include <vector>

namespace ryn
{

class SetupMathSensorsPage;

// One maths sensor as the maths editor edits it. Every change marks the setup modified and
// redraws the page, once per outermost change bracket.
class SetupMathSensorItem : public MathScriptable, public ulvo::RCObject
{
public:
    SetupMathSensorItem(SetupMathSensorsPage* page, SensorRow sensor);
    ~SetupMathSensorItem() override;

    // The script is written even when unchanged; every other setter only on a change.
    void setScript(const ulvo::String& script) override;
    const ulvo::String& script() override;
    void setName(const ulvo::String& name) override;
    void setUnits(const ulvo::units::UnitID& units) override;
    // Stored in the order given, unless it is the stored range already.
    void setRange(double first, double second) override;
    void setAutoScale(bool autoScale) override;
    void setResample(bool enabled, double period) override;
    void setFormat(const ulvo::String& format) override;
    ulvo::String name() const override { return m_sensor->name; }
    ulvo::units::UnitID units() const override { return m_sensor->unit; }
    // Smaller first, whatever order the sensor keeps.
    std::pair<double, double> range() const override;
    bool autoScale() const override { return (m_sensor->flags & LogSensorInfo::kAutoRange) != 0; }
    bool resample() const override { return (m_sensor->flags & LogSensorInfo::kResample) != 0; }
    double resampleRate() const override { return m_sensor->resampleMs; }
    ulvo::String format() const override { return m_sensor->formatText; }
    void beginChanges() override { ++m_depth; }
    void endChanges() override;

    const SensorRow& sensor() const { return m_sensor; }

private:
    void changed();
    void setFlag(std::uint32_t flag, bool on);

    // The page may go first while a maths editor still holds the item.
    ulvo::GuardedPtr<SetupMathSensorsPage> m_page;
    SensorRow m_sensor;
    ulvo::String m_script;
    int m_depth = 0;
    bool m_pending = false;
};

using SetupMathSensorItemPtr = ulvo::RCPtr<SetupMathSensorItem>;

class SetupMathSensorsPage : public SetupSensorGridPage
{
public:
    enum Column
    {
        kName,
        kScript,
        kUnits,
        kFormat,
    };

    explicit SetupMathSensorsPage(SetupEditor* editor);
    ~SetupMathSensorsPage() override;

    // Keeps the items of the sensors that are still there.
    void updateFromSetup() override;
    void copy() override;
    void paste() override;
    void cellAction(int row, int column) override;

    // The item of a row's sensor, made on first use and kept while the sensor is listed.
    SetupMathSensorItemPtr itemFor(const SensorRow& sensor);
    SetupMathSensorItemPtr itemAt(int row);
    // "Speed:km/h" is a quantity and a unit; a text without a colon is the unit alone.
    void setUnits(int row, const ulvo::String& text);
    void setFormat(int row, const ulvo::String& text);
    void setScript(int row, const ulvo::String& text);
    // Opens the maths editor on the row, or raises the one already open on it.
    void editScript(int row);

protected:
    std::vector<ulvo::Model*> followingTables(LoggerSetupKvt& setup) override;

private:
    void addTextColumn(const char* title, int width, ulvo::String (*text)(const LogSensorInfo&),
                       void (SetupMathSensorsPage::*set)(int, const ulvo::String&));

    std::vector<SetupMathSensorItemPtr> m_items;
};

} // namespace ryn
