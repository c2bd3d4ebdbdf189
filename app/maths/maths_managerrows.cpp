/*
 * Turns edits of a maths channel row into updates of the library, and describes how the rows of
 * both grids are shown. Each setter changes the row's own definition and ends in changed(), which
 * passes the definition to the panel at once or, inside a beginChanges/endChanges bracket, once at
 * the end. The traits classes build their columns in the constructor from text and drawing
 * functions, and getDisplayText calls the same text functions. The renderers made at the end draw
 * from a model with these traits.
 */
#include "maths_managerrows.h"

#include "maths_managerpanel.h"

#include "ulvo_gui_wx_checkboxcell.h"
#include "ulvo_gui_wx_modeltraitsrenderer.h"
#include "ulvo_stringarg.h"

#include <cmath>

namespace
{

// One function serves both the cell and its tool tip, so text cut off by a narrow column can be
// read in full by hovering.
template<class Row>
void addTextColumn(ulvo::ModelTraits<Row>& traits, const ulvo::String& title,
                   std::function<ulvo::String(const Row&)> text)
{
    auto& column = traits.addColumn(title);
    column.textFunction = text;
    column.toolTipFunction = text;
}

// The text is empty on purpose: the state is shown by the drawn check box alone, and
// getDisplayText returns nothing for this column. enabled is captured by value because the column
// keeps the lambda after this function has returned.
template<class Row>
void addEnableColumn(ulvo::ModelTraits<Row>& traits, std::function<bool(const Row&)> enabled)
{
    auto& column = traits.addColumn(ulvo::translate(L"Enable"));
    column.textFunction = [](const Row&) { return ulvo::String(); };
    column.drawFunction = [enabled](Row& row, ulvo::FieldTraitsDrawParams& params)
    {
        ulvo::gui::wx::DrawCheckBoxCell(enabled(row), params.state, params.renderer);
        return true;
    };
}

// A column that is not described, or has no text function, gives an empty string instead of
// failing.
template<class Row>
ulvo::String textOf(const ulvo::ModelTraits<Row>& traits, const Row& row, int column)
{
    const auto* described = traits.column(column);
    return described && described->textFunction ? described->textFunction(row) : ulvo::String();
}

} // namespace

MathMgrChannel::MathMgrChannel(ryn::LogChannelInfoPtr definition, MathManagerPanel* panel)
    : m_definition(std::move(definition)), m_panel(panel)
{
}

void MathMgrChannel::setScript(const ulvo::String& script)
{
    m_scriptCache = script;
    m_definition->script = script;
    // An unchanged text still reports: the editor's Apply asks for a recompile.
    changed();
}

// The cache is refilled on every call, since the definition may have changed by another route than
// setScript. The reference points at that cache, so a later call can change the text a caller
// still holds.
const ulvo::String& MathMgrChannel::script()
{
    m_scriptCache = m_definition->script;
    return m_scriptCache;
}

// Setting the same name again returns early, so the panel neither stores nor marks anything as
// modified. The setters below follow the same rule.
void MathMgrChannel::setName(const ulvo::String& name)
{
    if (m_definition->name == name)
        return;
    m_definition->name = name;
    changed();
}

void MathMgrChannel::setUnits(const ulvo::units::UnitID& units)
{
    if (m_definition->units == units)
        return;
    m_definition->units = units;
    changed();
}

void MathMgrChannel::setRange(double minimum, double maximum)
{
    // NaN never compares equal, so it always counts as a change.
    if (minimum == m_definition->rangeMin && maximum == m_definition->rangeMax)
        return;
    m_definition->rangeMin = minimum;
    m_definition->rangeMax = maximum;
    changed();
}

void MathMgrChannel::setAutoScale(bool autoScale)
{
    if ((m_definition->flags.autoRange != 0) == autoScale)
        return;
    m_definition->flags.autoRange = autoScale ? 1 : 0;
    changed();
}

// The period is compared even while resampling is off: going from 10 to 20 with the flag unchanged
// is still a change.
void MathMgrChannel::setResample(bool enabled, double period)
{
    if ((m_definition->flags.resample != 0) == enabled && period == m_definition->resampleMs)
        return;
    m_definition->flags.resample = enabled ? 1 : 0;
    m_definition->resampleMs = period;
    changed();
}

void MathMgrChannel::setFormat(const ulvo::String& format)
{
    if (m_definition->formatText == format)
        return;
    m_definition->formatText = format;
    // The formatter is derived from formatText, so it is rebuilt after the new text is in place
    // and before the panel sees the definition.
    m_definition->updateFormatter();
    changed();
}

// Brackets may nest, and only the outermost end reports. For example begin, setName, setUnits, end
// calls the panel once: both setters find the depth at 1 and just set the pending flag, then the
// depth drops to 0 and changed() goes through. Every call must match an earlier beginChanges,
// because changed() holds reports back at any depth other than 0.
void MathMgrChannel::endChanges()
{
    --m_changeDepth;
    if (m_changeDepth == 0 && m_changePending)
    {
        m_changePending = false;
        changed();
    }
}

void MathMgrChannel::changed()
{
    if (m_changeDepth != 0)
    {
        m_changePending = true;
        return;
    }
    // Without a panel the edit stays in the row's definition and goes no further.
    if (!m_panel)
        return;
    // The library is updated first, so the refresh and the modified mark that follow find the new
    // definition already stored.
    m_panel->storeChannel(m_definition);
    m_panel->refreshChannels();
    m_panel->markModified();
}

// The order of these calls sets the column numbers. Enable is added fifth and so gets index 4,
// which must agree with kEnableColumn; a column inserted before it moves that index.
MathMgrChannelTraits::MathMgrChannelTraits()
{
    addTextColumn<MathMgrChannelPtr>(*this, ulvo::String(),
                                     [](const MathMgrChannelPtr&) { return ulvo::String(); });
    addTextColumn<MathMgrChannelPtr>(*this, ulvo::translate(L"Name"),
                                     [](const MathMgrChannelPtr& row) { return row->definition()->name; });
    addTextColumn<MathMgrChannelPtr>(*this, ulvo::translate(L"Script"),
                                     [](const MathMgrChannelPtr& row) { return row->definition()->script; });
    addTextColumn<MathMgrChannelPtr>(*this, ulvo::translate(L"Units"),
                                     [](const MathMgrChannelPtr& row)
                                     { return ulvo::String(row->definition()->units.unit); });
    addEnableColumn<MathMgrChannelPtr>(*this, [](const MathMgrChannelPtr& row)
                                       { return row->definition()->flags.enabled != 0; });
}

ulvo::String MathMgrChannelTraits::getDisplayText(const MathMgrChannelPtr& row, int column) const
{
    return textOf(*this, row, column);
}

// Here Enable is the fourth column, index 3, and must agree with this class's own kEnableColumn.
// The Edit cell shows the same fixed text in every row.
MathMgrLookupTableTraits::MathMgrLookupTableTraits()
{
    addTextColumn<MathMgrLookupTablePtr>(*this, ulvo::String(),
                                         [](const MathMgrLookupTablePtr&) { return ulvo::String(); });
    addTextColumn<MathMgrLookupTablePtr>(*this, ulvo::translate(L"Name"),
                                         [](const MathMgrLookupTablePtr& row) { return row->function.name; });
    addTextColumn<MathMgrLookupTablePtr>(*this, ulvo::translate(L"Edit"),
                                         [](const MathMgrLookupTablePtr&)
                                         { return ulvo::String(ulvo::translate(L"{edit}")); });
    addEnableColumn<MathMgrLookupTablePtr>(*this, [](const MathMgrLookupTablePtr& row)
                                           { return row->function.enabled; });
}

ulvo::String MathMgrLookupTableTraits::getDisplayText(const MathMgrLookupTablePtr& row, int column) const
{
    return textOf(*this, row, column);
}

ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer> makeRowRenderer(MathMgrChannelModel& model)
{
    return ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer>(
        new ulvo::ModelTraitsRenderer<MathMgrChannelModel>(model));
}

ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer> makeRowRenderer(MathMgrLookupTableModel& model)
{
    return ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer>(
        new ulvo::ModelTraitsRenderer<MathMgrLookupTableModel>(model));
}
