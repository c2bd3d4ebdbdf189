/*
 * Combines the editable picker with a zone list and three shortcut buttons in one pop-up panel.
 * Buttons, typed completions and grid rows all end in the same current index over one shared
 * model, and a change of that index is reported as a zone. The constructor builds the panel first,
 * hands it to the base picker, then sets the models, and only after that selects the local zone.
 */
#include "ulvo_gui_wx_timezoneselector.h"

#include "ulvo_gui_wx_autocompletehandler.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_stringarg.h"

#include <wx/dcclient.h>
#include <wx/sizer.h>

namespace ulvo::gui::wx
{

TimeZoneSelector::TimeZoneSelector(wxWindow* parent) : AbstractCustomModelGridPicker(parent)
{
    const TimeZone* local = currentTimeZone();
    m_popupPanel = new Panel(this, 0);
    // The panel starts as a child of the picker and must stay hidden until attachGrid moves it
    // into the pop-up.
    m_popupPanel->Hide();
    m_defaultButton = new Button(m_popupPanel, defaultLabel(local));
    m_localButton = new Button(m_popupPanel, local ? translate("Local Time (%0)").arg(timeZoneName(local))
                                                   : translate("Local Time"));
    m_utcButton = new Button(m_popupPanel, translate("Coordinated Universal Time (UTC)"));
    m_zoneGrid = new ModelGridAuto(m_popupPanel);

    const int gap = StandardSpacing();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_defaultButton, 0, wxEXPAND);
    column->AddSpacer(gap);
    column->Add(m_localButton, 0, wxEXPAND);
    column->AddSpacer(gap);
    column->Add(m_utcButton, 0, wxEXPAND);
    column->AddSpacer(gap);
    column->Add(m_zoneGrid, 1, wxEXPAND);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND | wxALL, gap);
    m_popupPanel->SetSizer(outer);

    attachGrid(m_zoneGrid, m_popupPanel);
    m_zoneGrid->setModel(&m_model);
    // The grid and the completion list share one model, so a row number means the same zone in
    // both.
    completion().setModel(&m_model);

    // This needs the model rows and the attached grid. No listener can be connected to zoneChanged
    // yet, so the initial choice is silent to users of the class.
    if (local)
        selectZone(local);

    wxClientDC dc(this);
    dc.SetFont(GetFont());
    const int width = dc.GetTextExtent(translate("Coordinated Universal Time (UTC)") + " XXXXXXXXXXXX").x;
    SetInitialSize(wxSize(width, -1));
    SetMinSize(wxSize(width, -1));

    m_utcButton->clicked.connect(this, [this] { selectZone(findTimeZone("UTC")); });
    // The zone is looked up again on each click, whereas the button's label keeps the name found
    // at construction.
    m_localButton->clicked.connect(this, [this] { selectZone(currentTimeZone()); });
    m_defaultButton->clicked.connect(this, [this]
                                     { selectZone(m_defaultZone ? m_defaultZone : currentTimeZone()); });
}

TimeZoneSelector::~TimeZoneSelector()
{
    // The grid lives in the pop-up and may outlive the model member otherwise.
    m_zoneGrid->setModel(nullptr);
}

// Null, or a zone whose name is not in the model, selects the invalid index, which means no zone.
bool TimeZoneSelector::selectZone(const TimeZone* zone)
{
    return setCurrentIndex(zone ? m_model.indexOf(timeZoneName(zone)) : ModelIndex());
}

void TimeZoneSelector::setDefaultZone(const TimeZone* zone)
{
    m_defaultZone = zone;
    m_defaultButton->SetLabel(defaultLabel(zone));
    m_popupPanel->Layout();
}

const TimeZone* TimeZoneSelector::timeZone() const
{
    return m_model.zoneAt(currentIndex().row());
}

String TimeZoneSelector::defaultLabel(const TimeZone* zone)
{
    if (!zone)
        return translate("Default");
    return translate("Default (%0)").arg(timeZoneName(zone));
}

void TimeZoneSelector::notifyIndexChanged(const ModelIndex& index)
{
    const GuardedPtr<GuardedObject> self(this);
    AbstractCustomModelGridPicker::notifyIndexChanged(index);
    if (!self)
        return;
    // Emitted last, when the field already shows the new name and indexChanged has gone out. Row
    // -1 makes zoneAt return null for "no zone".
    zoneChanged(m_model.zoneAt(index.isValid() ? index.row() : -1));
}

} // namespace ulvo::gui::wx
