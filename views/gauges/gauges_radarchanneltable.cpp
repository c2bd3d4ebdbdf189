/*
 * Defines the table of radar channels: a colour, a name and three channel columns, each with its
 * text and its editor, and some with their own drawing. The traits reach the gauge and its project
 * through the dialog, so lookups can come back null and the cells then fall back to plain names.
 * Editors write through the setRadar functions, which change one field in a copy of the gauge's
 * list and set the whole list again. A colour or name edit closes after its write, while a channel
 * edit stays open until Enter.
 */
#include "gauges_radarchanneltable.h"

#include "gauges_radarconfigdialog.h"
#include "gauges_radargauge.h"
#include "project_appproject.h"
#include "views_channelpicker.h"

#include "log_channelkindicon.h"
#include "log_channelproperties.h"
#include "log_channelsmodel.h"

#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_colourcellrenderers.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_fieldeditors.h"
#include "ulvo_gui_wx_gridcellrenderer.h"
#include "ulvo_gui_wx_modeltraitsrenderer.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_property.h"

#include <functional>

namespace ryn
{

namespace
{

using ulvo::FieldTraitsEditorParams;
using Column = ulvo::FieldTraitsColumn<RadarGaugeChannelTuple>;
using ChannelField = ChannelName RadarGaugeChannelTuple::*;

// These numbers must follow the order of the addColumn calls in the constructor, since the setters
// compare an index's column with them.
constexpr int kColourColumn = 0;
constexpr int kNameColumn = 1;
constexpr int kFirstChannelColumn = 2;
// Indexed by axis, that is, the column less kFirstChannelColumn: column 3 gives 1, which is y. The
// literal 3 in the loops and range checks below is the length of this table.
constexpr ChannelField kChannelFields[] = {&RadarGaugeChannelTuple::x, &RadarGaugeChannelTuple::y,
                                           &RadarGaugeChannelTuple::z};

// Null when the dialog is gone or the gauge has no project; callers must check.
ChannelsModel* channelsOf(const RadarGaugeChannelTraits& traits)
{
    const RadarGauge* gauge = traits.gauge();
    AppProject* project = gauge ? gauge->project() : nullptr;
    return project ? project->getChannelsModel() : nullptr;
}

// Without a channels model the bare name is shown, with no units.
ulvo::String channelLabel(const RadarGaugeChannelTraits& traits, const ChannelName& name)
{
    ChannelsModel* channels = channelsOf(traits);
    return channels ? channels->getLabelWithUnits(name) : name.text();
}

// Copies the gauge's list, edits the row's field when the index names it, and hands the list back.
void editEntry(RadarGauge& gauge, const ulvo::ModelIndex& index, int column,
               const std::function<void(RadarGaugeChannelTuple&)>& edit)
{
    RadarGaugeChannels channels = gauge.channels();
    const int row = index.row();
    // An editor keeps its index while the list may shrink, so the row is checked at the time of
    // the write. With three entries, rows -1 and 3 are passed over. The negative test comes first
    // because the cast would turn -1 into a huge number.
    if (row >= 0 && static_cast<std::size_t>(row) < channels.size() && index.column() == column)
        edit(channels[static_cast<std::size_t>(row)]);
    gauge.setChannels(channels);
}

// An edit slot: the dialog that made the editor and the cell it edits.
class CellWriter
{
public:
    explicit CellWriter(const RadarGaugeChannelTraits& traits, const ulvo::ModelIndex& index)
        : m_dialog(traits.dialog()), m_index(index)
    {
    }

    // Runs the edit on the dialog's gauge and then ends the cell edit. If the dialog is already
    // gone, neither happens.
    template<class Edit>
    void operator()(Edit edit) const
    {
        RadarGaugeConfigDialog* dialog = m_dialog.get();
        if (!dialog)
            return;
        edit(dialog->gauge(), m_index);
        // Looked up again because the edit changes the gauge, and what that sets off may destroy
        // the dialog; the earlier pointer must not be used after it.
        if (RadarGaugeConfigDialog* alive = m_dialog.get())
            alive->endChannelEdit();
    }

private:
    // Guarded because copies of the writer sit in editor handlers, which may run after the dialog
    // has gone.
    ulvo::GuardedPtr<RadarGaugeConfigDialog> m_dialog;
    ulvo::ModelIndex m_index;
};

bool drawColourCell(const RadarGaugeChannelTuple& row, ulvo::FieldTraitsDrawParams& params)
{
    ulvo::gui::wx::ColourGridCellRenderPolicy policy;
    // Holding the row by reference is enough, as the policy is local and draws before this
    // function returns.
    policy.colourFunction = [&row](ulvo::gui::wx::GridCellRenderInfo&, ulvo::gui::wx::Colour& colour, bool&)
    { colour = row.colour.colour(); };
    policy.draw(params.state);
    return true;
}

bool drawChannelCell(const RadarGaugeChannelTraits& traits, const ChannelName& name,
                     ulvo::FieldTraitsDrawParams& params)
{
    ulvo::gui::wx::GridCellRenderInfo& info = params.state;
    ulvo::gui::wx::BasicGridCellRenderPolicy policy;
    policy.prepare(info);
    // The background is drawn before the margins are taken off, so it fills the whole cell, and
    // before the icon and text, which it would otherwise cover.
    policy.drawBackground(info);
    policy.shrinkByMargins(info);
    if (ChannelsModel* channels = channelsOf(traits))
    {
        const ulvo::ModelIndex found = channels->findRow(name);
        // A name the model does not know gets kind 0 and still has an icon; only a missing model
        // leaves it out.
        const int kind = found.isValid() ? channels->rowKind(found.row()) : 0;
        const wxColour colour = ulvo::gui::wx::toWxColour(channels->getChannelColour(name).colour.colour());
        drawChannelKindIcon(0, info, colour, kind, false);
    }
    policy.drawCellText(info);
    return true;
}

wxWindow* createColourEditor(const RadarGaugeChannelTraits& traits, const RadarGaugeChannelTuple& row,
                             const FieldTraitsEditorParams& params)
{
    auto* picker = new ulvo::gui::wx::ColourPicker(params.parent, ulvo::kPropertyEditorCellStyle);
    // Set before the handler is connected, so showing the current colour does not count as an
    // edit.
    picker->setColour(row.colour);
    // Has its own copy of the index and a guarded pointer to the dialog, because the handler runs
    // after params is out of reach.
    const CellWriter write(traits, params.index);
    picker->colourChanged.connect(picker,
                                  [write](const ulvo::gui::wx::SmartColour& colour)
                                  {
                                      write([&](RadarGauge& gauge, const ulvo::ModelIndex& index)
                                            { setRadarChannelColour(gauge, index, colour); });
                                  });
    return picker;
}

wxWindow* createNameEditor(const RadarGaugeChannelTraits& traits, const RadarGaugeChannelTuple& row,
                           const FieldTraitsEditorParams& params)
{
    // Going through CellWriter means that the edit ends once the name is written, as with a
    // colour.
    const CellWriter write(traits, params.index);
    return ulvo::gui::wx::createTextEdit(params, row.name,
                                         [write](const ulvo::String& name)
                                         {
                                             write([&](RadarGauge& gauge, const ulvo::ModelIndex& index)
                                                   { setRadarChannelName(gauge, index, name); });
                                         });
}

// Does not use CellWriter, which would end the edit after each write: here the user can choose
// several channels in turn, and each choice goes to the gauge at once.
wxWindow* createChannelEditor(const RadarGaugeChannelTraits& traits, const ChannelName& name,
                              const FieldTraitsEditorParams& params)
{
    auto* picker = new ChannelPicker(params.parent, wxBORDER_NONE);
    const RadarGauge* gauge = traits.gauge();
    picker->setSource(gauge ? gauge->project() : nullptr);
    // Comes before the connections below, so loading the present channel does not write it back.
    picker->setChannel(name.text());
    // Choosing writes the channel; Enter only ends the edit.
    const ulvo::ModelIndex index = params.index;
    ulvo::GuardedPtr<RadarGaugeConfigDialog> dialog(traits.dialog());
    picker->channelChanged.connect(picker,
                                   [dialog, index](const ulvo::String& chosen)
                                   {
                                       if (RadarGaugeConfigDialog* owner = dialog.get())
                                           setRadarChannel(owner->gauge(), index, chosen);
                                   });
    picker->textBox().enterPressed.connect(picker,
                                           [dialog](const ulvo::String&)
                                           {
                                               if (RadarGaugeConfigDialog* owner = dialog.get())
                                                   owner->endChannelEdit();
                                           });
    return picker;
}

} // namespace

// The column functions capture this, so they work only as long as this object lives at the same
// address.
RadarGaugeChannelTraits::RadarGaugeChannelTraits()
{
    // Room for a colour's reference and a channel label with its units.
    Column& colour = addColumn(ulvo::translate(L"Colour"));
    colour.width = 130;
    colour.textFunction = [this](const RadarGaugeChannelTuple& row)
    { return getDisplayText(row, kColourColumn); };
    colour.drawFunction = &drawColourCell;
    colour.editorFunction = [this](RadarGaugeChannelTuple& row, const FieldTraitsEditorParams& params)
    { return createColourEditor(*this, row, params); };

    // Each column is completed before the next addColumn call, so no reference is used after
    // another column has been added.
    Column& name = addColumn(ulvo::translate(L"Name"));
    name.width = 90;
    name.textFunction = [](const RadarGaugeChannelTuple& row) { return row.name; };
    name.editorFunction = [this](RadarGaugeChannelTuple& row, const FieldTraitsEditorParams& params)
    { return createNameEditor(*this, row, params); };

    const wchar_t* headers[] = {L"x", L"y", L"z"};
    for (int axis = 0; axis < 3; ++axis)
    {
        // The lambdas copy this member pointer, which lets one body serve x, y and z after the
        // loop variable is gone.
        const ChannelField field = kChannelFields[axis];
        Column& channel = addColumn(ulvo::translate(headers[axis]));
        channel.width = 110;
        channel.textFunction = [this, field](const RadarGaugeChannelTuple& row)
        { return channelLabel(*this, row.*field); };
        channel.drawFunction = [this, field](RadarGaugeChannelTuple& row, ulvo::FieldTraitsDrawParams& params)
        { return drawChannelCell(*this, row.*field, params); };
        channel.editorFunction =
            [this, field](RadarGaugeChannelTuple& row, const FieldTraitsEditorParams& params)
        { return createChannelEditor(*this, row.*field, params); };
    }
}

RadarGauge* RadarGaugeChannelTraits::gauge() const
{
    RadarGaugeConfigDialog* owner = m_dialog.get();
    return owner ? &owner->gauge() : nullptr;
}

// Must agree with the columns' text functions: the name and channel columns build the same text on
// their own, so a change here has to be made there too. A column outside 0 to 4 gives an empty
// text.
ulvo::String RadarGaugeChannelTraits::getDisplayText(const RadarGaugeChannelTuple& row, int column) const
{
    if (column == kColourColumn)
    {
        ulvo::String text;
        row.colour.getReferenceText(text);
        return text;
    }
    if (column == kNameColumn)
        return row.name;
    if (column >= kFirstChannelColumn && column < kFirstChannelColumn + 3)
        return channelLabel(*this, row.*kChannelFields[column - kFirstChannelColumn]);
    return {};
}

void setRadarChannelName(RadarGauge& gauge, const ulvo::ModelIndex& index, const ulvo::String& name)
{
    // An index in another column changes no entry, though the list is still set again.
    editEntry(gauge, index, kNameColumn, [&](RadarGaugeChannelTuple& entry) { entry.name = name; });
}

void setRadarChannelColour(RadarGauge& gauge, const ulvo::ModelIndex& index,
                           const ulvo::gui::wx::SmartColour& colour)
{
    editEntry(gauge, index, kColourColumn, [&](RadarGaugeChannelTuple& entry) { entry.colour = colour; });
}

void setRadarChannel(RadarGauge& gauge, const ulvo::ModelIndex& index, const ulvo::String& name)
{
    // Column 4 gives axis 2, the z channel; column 1 gives -1 and returns before the gauge is
    // touched.
    const int axis = index.column() - kFirstChannelColumn;
    if (axis < 0 || axis >= 3)
        return;
    // Passing the index's own column makes editEntry's column test hold, so only the row can still
    // rule the edit out.
    editEntry(gauge, index, index.column(),
              [&](RadarGaugeChannelTuple& entry) { entry.*kChannelFields[axis] = ChannelName(name); });
}

} // namespace ryn
