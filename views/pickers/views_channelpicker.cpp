#include "views_channelpicker.h"

#include "views_channelproperties.h"
#include "views_channelselectiondialog.h"

#include "log_channelsmodel.h"
#include "log_logcontext.h"

#include "ulvo_completionlist.h"
#include "ulvo_gui_wx_autocompletehandler.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_dragdrop.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_namelistdata.h"
#include "ulvo_gui_wx_placement.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_textedit.h"

#include <wx/dnd.h>
#include <wx/sizer.h>

namespace ryn
{

namespace
{

// Names dropped by other programs arrive through the toolkit's drop target.
class ChannelPickerDropTarget : public wxDropTarget
{
public:
    explicit ChannelPickerDropTarget(ChannelPicker& picker)
        : wxDropTarget(new ulvo::gui::wx::NameListClipboardData), m_picker(&picker)
    {
    }
    wxDragResult OnData(wxCoord, wxCoord, wxDragResult result) override
    {
        if (!GetData() || !m_picker)
            return wxDragNone;
        m_picker->dropNames(static_cast<ulvo::gui::wx::NameListClipboardData*>(GetDataObject())->names);
        return result == wxDragNone ? wxDragNone : wxDragCopy;
    }

private:
    ulvo::GuardedPtr<ChannelPicker> m_picker;
};

std::vector<ulvo::String> namesOfDrag(const ulvo::gui::wx::DragDropEvent& event)
{
    ulvo::gui::wx::NameListClipboardData data;
    if (!ulvo::gui::wx::copyDataObject(event.dataObject(), &data))
        return {};
    return data.names;
}

long frameStyle(int style)
{
    const long border = style & wxBORDER_MASK;
    return border ? border : static_cast<long>(wxBORDER_THEME);
}

} // namespace

ChannelPicker::ChannelPicker(wxWindow* parent, int style)
    : Panel(parent, frameStyle(style)), m_allowEmpty((style & kNoEmptyEntry) == 0)
{
    setBackground(ulvo::gui::wx::SmartColour(wxSYS_COLOUR_WINDOW));
    buildControls(style);
    m_model.setEmptyRow(m_allowEmpty);
    m_sorter.setSourceModel(&m_model);
    m_sorter.setSortPolicy(&m_sortPolicy);
    m_sorter.setSort(0, ulvo::ModelSortMode::Ascending);
    m_completion = std::make_unique<ulvo::gui::wx::AutoCompleteHandler>(m_text, this);
    m_completion->setModel(&m_sorter);
    m_completion->setMatchMode(ulvo::CompletionList::kContainingOrAll);
    connectControls();
}

ChannelPicker::~ChannelPicker()
{
    m_completion->setModel(nullptr);
    if (ChannelSelectionDialog* dialog = m_dialog.get())
        dialog->Destroy();
}

void ChannelPicker::buildControls(int style)
{
    const int side = ulvo::gui::wx::DefaultTextHeight() + 6;
    m_text = new ulvo::gui::wx::TextEdit(this, ulvo::String(), wxBORDER_NONE);
    m_text->SetMinSize({-1, side});
    m_ellipsis = new ulvo::gui::wx::Button(this, ulvo::String(L"\u2026"));
    m_ellipsis->SetMinSize({side, side});
    m_ellipsis->SetSize({side, side});
    if (style & kTextPropertiesButton)
        m_properties = new ulvo::gui::wx::Button(this, ulvo::translate("Properties"));
    else if (style & kIconPropertiesButton)
    {
        m_properties =
            new ulvo::gui::wx::Button(this, ulvo::gui::wx::ThemedPngIcon(L"properties.png"), ulvo::String());
        m_properties->SetMinSize({side, side});
        m_properties->SetSize({side, side});
    }
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_text, 1, wxEXPAND | wxTOP, 2);
    row->Add(m_ellipsis, 0, wxEXPAND);
    if (m_properties)
    {
        row->AddSpacer(2);
        row->Add(m_properties, 0, wxEXPAND);
    }
    SetSizer(row);
}

void ChannelPicker::connectControls()
{
    m_text->textEdited.connect(this, [this](const ulvo::String& text) { onTextTyped(text); });
    m_completion->completionChosen.connect(this,
                                           [this](ulvo::ModelIndex index) { onCompletionChosen(index); });
    m_ellipsis->clicked.connect(this, [this] { openSelectionDialog(); });
    if (m_properties)
        m_properties->clicked.connect(this, [this] { onProperties(); });
    for (wxWindow* window : {static_cast<wxWindow*>(m_text), static_cast<wxWindow*>(m_ellipsis),
                             static_cast<wxWindow*>(m_properties)})
    {
        if (!window)
            continue;
        window->Bind(wxEVT_KEY_DOWN, &ChannelPicker::onKey, this);
        window->Bind(wxEVT_MOUSEWHEEL, &ChannelPicker::onMouseWheel, this);
    }
    for (wxWindow* window : {static_cast<wxWindow*>(this), static_cast<wxWindow*>(m_text)})
    {
        window->Bind(ulvo::gui::wx::EVT_DRAG_OVER, &ChannelPicker::onDragOver, this);
        window->Bind(ulvo::gui::wx::EVT_DRAG_ENTER, &ChannelPicker::onDragOver, this);
        window->Bind(ulvo::gui::wx::EVT_DRAG_LEAVE, &ChannelPicker::onDragLeave, this);
        window->Bind(ulvo::gui::wx::EVT_DRAG_DROP, &ChannelPicker::onDrop, this);
    }
    SetDropTarget(new ChannelPickerDropTarget(*this));
}

void ChannelPicker::setSource(LogContext* context)
{
    m_model.setSourceModel(nullptr);
    m_context = context;
    if (context)
        m_model.setSourceModel(context->getChannelsModel());
}

void ChannelPicker::setChannel(const ulvo::String& name)
{
    if (name == m_name)
        return;
    m_name = name;
    m_text->setText(name);
    channelChanged(m_name);
}

void ChannelPicker::setMultiple(bool multiple)
{
    if (multiple)
        m_text->showMultiple();
    else
        m_text->SetHint(wxString());
}

void ChannelPicker::SetFocus()
{
    m_text->SetFocus();
}

void ChannelPicker::onTextTyped(const ulvo::String& text)
{
    const long caret = m_text->GetInsertionPoint();
    m_completion->showCompletions(text, GetScreenRect(), this);
    m_text->SetFocus();
    m_text->SetInsertionPoint(caret);
}

void ChannelPicker::onKey(wxKeyEvent& event)
{
    if (m_completion->isPopupShown())
        m_completion->onKey(event);
    else
        event.Skip();
}

void ChannelPicker::onMouseWheel(wxMouseEvent& event)
{
    m_wheel += event.GetWheelRotation();
    const int delta = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
    if (std::abs(m_wheel) < delta)
        return;
    const int steps = m_wheel / delta;
    m_wheel %= delta;
    if (m_completion->isPopupShown())
        if (ulvo::gui::wx::AbstractModelGrid* grid = m_completion->popupGrid())
            grid->ScrollLines(-steps);
}

void ChannelPicker::onCompletionChosen(const ulvo::ModelIndex& index)
{
    if (!m_context || !index.isValid())
        return;
    // The row is one of the sorted list: through the sorter first, then past the empty row.
    const ulvo::ModelIndex row = m_model.mapToSource(m_sorter.mapToSource(index));
    ChannelsModel* channels = m_context->getChannelsModel();
    if (!channels || !row.isValid() || row.row() >= channels->rowCount())
    {
        setChannel(ulvo::String());
        return;
    }
    setChannel(channels->rowName(row.row()).text());
    m_text->SelectAll();
}

void ChannelPicker::openSelectionDialog()
{
    if (!m_context)
        return;
    if (ChannelSelectionDialog* old = m_dialog.get())
        old->Destroy();
    auto* dialog =
        new ChannelSelectionDialog(this, m_context, m_allowEmpty ? ChannelSelectionDialog::kNoneButton : 0);
    m_dialog = ulvo::GuardedPtr<ChannelSelectionDialog>(dialog);
    dialog->selectChannel(m_name);
    const wxRect screen = GetScreenRect();
    ulvo::gui::wx::placeDialogOnDisplay(dialog, {screen.x + screen.width / 2, screen.y + screen.height / 2});
    const int result = dialog->ShowModal();
    if (result == wxID_OK && m_dialog.get())
    {
        std::vector<ulvo::String> names;
        dialog->selectedChannels(names);
        setChannel(names.empty() ? ulvo::String() : names.front());
    }
    if (ChannelSelectionDialog* still = m_dialog.get())
        still->Destroy();
}

void ChannelPicker::onProperties()
{
    if (m_context)
        openChannelProperties(this, m_context, m_name);
}

void ChannelPicker::dropNames(const std::vector<ulvo::String>& names)
{
    const std::size_t considered = std::min(names.size(), kMaxDroppedNames);
    for (std::size_t i = 0; i < considered; ++i)
        if (!names[i].empty() && names[i].length() <= kMaxDroppedNameLength)
        {
            setChannel(names[i]);
            return;
        }
}

void ChannelPicker::showDropHighlight(bool on)
{
    setBackground(ulvo::gui::wx::SmartColour(on ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_WINDOW));
    Refresh();
    Update();
}

void ChannelPicker::onDragOver(ulvo::gui::wx::DragDropEvent& event)
{
    if (!event.offersNameList())
        return;
    event.setResult(wxDragCopy);
    showDropHighlight(true);
}

void ChannelPicker::onDragLeave(ulvo::gui::wx::DragDropEvent&)
{
    showDropHighlight(false);
}

void ChannelPicker::onDrop(ulvo::gui::wx::DragDropEvent& event)
{
    showDropHighlight(false);
    if (!event.offersNameList())
        return;
    const std::vector<ulvo::String> names = namesOfDrag(event);
    if (names.empty())
        return;
    dropNames(names);
    event.setResult(wxDragCopy);
}

} // namespace ryn
