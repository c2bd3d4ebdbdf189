/*
 * Turns a constant table of names and icon resources into a sorted list that is built once, and
 * offers that list in a drop-down. Lookup and drop-down both match names exactly, so a name in the
 * table must stay as notes have stored it.
 */
#include "notes_weather.h"

#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_modelgridcombopopup.h"
#include "ulvo_gui_wx_modeltraitsrenderer.h"
#include "ulvo_gui_wx_resourceicons.h"

#include <algorithm>

namespace
{

struct WeatherEntry
{
    const wchar_t* name;
    const wchar_t* icon;
};

constexpr WeatherEntry kWeatherEntries[] = {
    {L"Clear", L"weather-sunny.png"},
    {L"Fog", L"weather-fog.png"},
    {L"HeavyRain", L"weather-rain-heavy.png"},
    {L"Ice", L"weather-ice.png"},
    {L"LightRain", L"weather-rain-light.png"},
    {L"Lightning", L"weather-lightning.png"},
    {L"Overcast", L"weather-cloudy.png"},
    {L"PartlyCloudy", L"weather-cloudy-partial.png"},
    {L"Snow", L"weather-snow.png"},
};

// The names are ASCII, so comparing their characters is comparing their UTF-16 code units.
bool weatherNameBefore(const WeatherCondition& a, const WeatherCondition& b)
{
    // Upper case sorts before lower case, so "LightRain" comes before "Lightning": 'R' is 82, 'n'
    // is 110.
    return a.name.ToStdWstring() < b.name.ToStdWstring();
}

} // namespace

WeatherItemModelTraits::WeatherItemModelTraits()
{
    Column& column = addColumn(ulvo::String());
    column.textFunction = [](const WeatherItem& item) { return item.name; };
    column.textMap[ulvo::gui::wx::kComboTextRole] = [](const WeatherItem& item) { return item.name; };
    column.bindValue(ulvo::RoleIcon, [](const WeatherItem& item) { return ulvo::Variant(item.icon); });
    column.showsIcon = true;
}

ulvo::gui::wx::Icon WeatherCondition::icon() const
{
    return ulvo::gui::wx::ThemedPngIcon(iconResource);
}

const std::vector<WeatherCondition>& weatherConditions()
{
    // Built on the first call and kept until the program ends, so pointers from
    // findWeatherCondition stay valid.
    static const std::vector<WeatherCondition> table = []
    {
        std::vector<WeatherCondition> items;
        for (const WeatherEntry& entry : kWeatherEntries)
            items.push_back({entry.name, entry.icon});
        std::sort(items.begin(), items.end(), weatherNameBefore);
        return items;
    }();
    return table;
}

const WeatherCondition* findWeatherCondition(const ulvo::String& name)
{
    for (const WeatherCondition& item : weatherConditions())
    {
        if (item.name.IsSameAs(name, true))
            return &item;
    }
    return nullptr;
}

WeatherConditionsCombo::WeatherConditionsCombo(wxWindow* parent, const ulvo::String& current, long style)
    : ModelComboBox(parent, style | wxCB_READONLY)
{
    int selected = -1;
    for (const WeatherCondition& condition : weatherConditions())
    {
        // The count before the append is the row this condition is about to get: for "Fog", the
        // second name, it is 1.
        if (selected < 0 && condition.name.IsSameAs(current, true))
            selected = m_items.count();
        m_items.append({condition.name, condition.icon()});
    }
    setModel(&m_items);
    // A text that matches no condition, such as "fog", leaves the drop-down without a selection.
    setSelection(selected >= 0 ? ulvo::ModelIndex(selected, 0) : ulvo::ModelIndex());
    m_renderer = new ulvo::ModelTraitsRenderer<WeatherItemModel>(m_items, 16);
    // The list and the closed box share one renderer, which m_renderer keeps alive.
    if (popup() != nullptr && popup()->grid() != nullptr)
        popup()->grid()->setCellRenderer(m_renderer);
    setRenderer(m_renderer.get());
}

WeatherConditionsCombo::~WeatherConditionsCombo()
{
    // m_items is destroyed before the base class, so the base must let go of the model first.
    setModel(nullptr);
}
