#pragma once
// The weather conditions a log's notes may name: nine fixed names, each with its picture, and the
// read-only drop-down that offers them. The names are what the notes store and what is shown.
#include "ulvo_elementmodel.h"
#include "ulvo_gui_wx_modelcombobox.h"
#include "ulvo_icon.h"
#include "ulvo_refcount.h"
#include "ulvo_string.h"

#include <vector>

namespace ulvo::gui::wx
{
class IGridCellRenderer;
}

struct WeatherItem
{
    ulvo::String name;
    ulvo::gui::wx::Icon icon;
};

class WeatherItemModelTraits : public ulvo::ModelTraits<WeatherItem>
{
public:
    WeatherItemModelTraits();
    ulvo::String getDisplayText(const WeatherItem& item, int) const override { return item.name; }
};

using WeatherItemModel = ulvo::VectorModel<WeatherItem, WeatherItemModelTraits>;

// One condition of the fixed table: its name and its picture's resource.
struct WeatherCondition
{
    ulvo::String name;
    ulvo::String iconResource;

    // Made on each call, so that it follows the theme and the program's resources.
    ulvo::gui::wx::Icon icon() const;
};

// The conditions in the order of their names' UTF-16 code units, built once.
const std::vector<WeatherCondition>& weatherConditions();
// The condition of exactly that name (case counts); null for any other text.
const WeatherCondition* findWeatherCondition(const ulvo::String& name);

class WeatherConditionsCombo : public ulvo::gui::wx::ModelComboBox
{
public:
    WeatherConditionsCombo(wxWindow* parent, const ulvo::String& current, long style = 0);
    ~WeatherConditionsCombo() override;

    WeatherItemModel& items() { return m_items; }

private:
    WeatherItemModel m_items;
    ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer> m_renderer;
};
