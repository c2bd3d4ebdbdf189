#include "kpspages_canmessage.h"

#include "kpspages_canids.h"
#include "kpspages_updating.h"

#include "setup_editor.h"
#include "setup_item.h"
#include "setup_loggersetupkps.h"
#include "setup_loggingconfig.h"
#include "setup_propertyform.h"
#include "setup_setupfile.h"

#include "import_canmessageview.h"
#include "settings_usersettings.h"

#include "ulvo_gui_helpids.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_splitterlayout.h"
#include "ulvo_stringarg.h"

#include <wx/choice.h>
#include <wx/display.h>
#include <wx/sizer.h>

#include <algorithm>

namespace ryn
{
namespace
{

int dipOf(wxWindow* window, int size)
{
    return static_cast<int>(ulvo::gui::wx::ScaleForDpi(window, size));
}

} // namespace

SetupPageKpsCanMessage::SetupPageKpsCanMessage(SetupEditor* editor, BL5_Item message,
                                               std::shared_ptr<kps::LoggingConfig> logging)
    : SetupPageKps(editor), m_message(message), m_logging(std::move(logging))
{
    kpsSetup()->setupFile()->schema();
    m_collection = std::make_unique<kps::CollectionEditor>(m_model);
    m_upper = new ulvo::gui::wx::SplitterLayout(this);
    m_outer = new ulvo::gui::wx::SplitterLayout(this);
    wxSizer* formPane = buildFormPane();
    wxSizer* viewPane = buildViewPane();
    wxSizer* grid = m_collection->createTreeGrid(this);
    m_upper->split(formPane, viewPane, true);
    m_upper->setPaneSizes(dipOf(this, 300), -1);
    m_outer->split(m_upper, grid, false);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_outer, 1, wxEXPAND | wxALL, dipOf(this, 5));
    SetSizer(sizer);
    m_model.setCanIdStyle(canIdFormat());
    updateFromSetup();
    ulvo::AssignHelpId("SetupPageKpsCanMessage/properties", m_form);
    ulvo::AssignHelpId("SetupPageKpsCanMessage/addButton", m_collection->addButton());
    ulvo::AssignHelpId("SetupPageKpsCanMessage/removeButton", m_collection->removeButton());
    ulvo::AssignHelpId("SetupPageKpsCanMessage/messageView", m_view);
    ulvo::AssignHelpId("SetupPageKpsCanMessage/multiplexorLabel", m_muxLabel);
    ulvo::AssignHelpId("SetupPageKpsCanMessage/multiplexorSelector", m_mux);
    ulvo::AssignHelpId("SetupPageKpsCanMessage/signals", m_collection->grid());
    m_mux->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { updateMessageView(); });
    m_collection->itemAdded.connect([this](BL5_Item item) { onItemAdded(item); });
    m_collection->selectionChanged.connect(
        [this]
        {
            if (!m_updating)
                onSignalSelectionChanged();
        });
}

SetupPageKpsCanMessage::~SetupPageKpsCanMessage()
{
    m_updating = true;
    m_collection.reset();
}

wxSizer* SetupPageKpsCanMessage::buildFormPane()
{
    m_form = new kps::PropertyForm(this);
    m_form->addLoggingGroup();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_collection->createAddButton(this));
    buttons->AddStretchSpacer();
    buttons->Add(m_collection->createRemoveButton(this));
    auto* pane = new wxBoxSizer(wxVERTICAL);
    pane->Add(m_form, 1, wxEXPAND);
    pane->Add(buttons, 0, wxEXPAND | wxTOP, dipOf(this, 5));
    return pane;
}

wxSizer* SetupPageKpsCanMessage::buildViewPane()
{
    const int gap = dipOf(this, 5);
    m_view = new CanMessageView(this);
    m_muxLabel = new ulvo::gui::wx::Label(this, ulvo::translate("Multiplexor"));
    m_mux = new wxChoice(this, wxID_ANY);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_muxLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    row->Add(m_mux, 0, wxALIGN_CENTER_VERTICAL);
    row->AddStretchSpacer();
    auto* pane = new wxBoxSizer(wxVERTICAL);
    pane->Add(m_view, 1, wxEXPAND | wxLEFT, gap);
    pane->Add(row, 0, wxEXPAND | wxLEFT | wxTOP, gap);
    return pane;
}

void SetupPageKpsCanMessage::updateFromSetup()
{
    UpdatingScope updating(m_updating);
    const std::vector<BL5_Item> selection = m_collection->selectedItems();
    const bool first = m_model.rootItem() == nullptr;
    m_model.setRoot(kps::Item::isAttached(m_message) ? m_message : nullptr);
    m_model.refresh();
    if (first)
        m_collection->expandAll();
    m_collection->setSelection(selection);
    updatePropertyForm();
    updateMultiplexorSelector();
    updateMessageView();
}

void SetupPageKpsCanMessage::updatePropertyForm()
{
    std::vector<BL5_Item> items = m_collection->selectedItems();
    if (items.empty() && kps::Item::isAttached(m_message))
        items.push_back(m_message);
    m_form->show(items, m_message);
}

void SetupPageKpsCanMessage::updateMultiplexorSelector()
{
    ulvo::String remembered = m_mux->GetStringSelection();
    const std::vector<BL5_Item> selection = m_collection->selectedItems();
    std::uint32_t wanted = 0;
    if (!selection.empty())
        if (const kps::Item parent = kps::Item(selection.front()).parent();
            parent && parent.type() == kpscan::TID_MUX_GROUP)
            wanted = parent.valueOr<std::uint32_t>(kpscan::VID_MUX_VALUE, 0);
    m_mux->Clear();
    bool anyGroup = false;
    const kps::Item message(m_message);
    if (message)
        for (int m = 0, muxCount = message.childCount(kpscan::TID_MULTIPLEXOR); m < muxCount; ++m)
        {
            const kps::Item multiplexor = message.child(kpscan::TID_MULTIPLEXOR, m);
            for (int g = 0, groups = multiplexor.childCount(kpscan::TID_MUX_GROUP); g < groups; ++g)
            {
                const kps::Item group = multiplexor.child(kpscan::TID_MUX_GROUP, g);
                if (!group)
                    continue;
                anyGroup = true;
                const std::uint32_t value = group.valueOr<std::uint32_t>(kpscan::VID_MUX_VALUE, 0);
                const ulvo::String text = ulvo::String::Format("m=%u", value);
                m_mux->Append(text, reinterpret_cast<void*>(static_cast<std::uintptr_t>(value)));
                if (remembered.empty() || value == wanted)
                    remembered = text;
            }
        }
    m_mux->SetStringSelection(remembered);
    m_muxLabel->Enable(anyGroup);
    m_mux->Enable(anyGroup);
}

void SetupPageKpsCanMessage::updateMessageView()
{
    CanMessageView::Layout layout;
    const int at = m_mux->GetSelection();
    const auto value =
        at == wxNOT_FOUND
            ? 0u
            : static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(m_mux->GetClientData(at)));
    // A message flagged out of the setup shows no signals.
    if (const kps::Item message(m_message);
        message && message.valueOr<std::uint8_t>(kpscan::VID_HIDDEN, 0) == 0)
        layout.loadMessageItem(message, value);
    m_view->setSignals(layout);
    m_view->selectSource(m_collection->currentItem());
}

void SetupPageKpsCanMessage::onSignalSelectionChanged()
{
    m_view->selectSource(m_collection->currentItem());
    updatePropertyForm();
}

void SetupPageKpsCanMessage::onItemAdded(BL5_Item item)
{
    if (kps::Item::isAttached(item))
        m_collection->setSelection({item});
    onSignalSelectionChanged();
}

void SetupPageKpsCanMessage::onSettingsChanged()
{
    m_model.setCanIdStyle(canIdFormat());
    m_model.notifyAllChanged();
}

ulvo::SettingsProperties SetupPageKpsCanMessage::stateSettings()
{
    return {m_collection->stateSetting("SetupPageKpsCanMessage/signalsState"),
            m_outer->stateSetting("SetupPageKpsCanMessage/splitter/message_signal"),
            m_upper->stateSetting("SetupPageKpsCanMessage/splitter/message_view")};
}

KpsCanMessageDialog::KpsCanMessageDialog(SetupEditor* editor, BL5_Item message,
                                         std::shared_ptr<kps::LoggingConfig> logging)
    : ulvo::gui::wx::Frame(editor, ulvo::translate("Edit CAN Message"),
                           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxFRAME_TOOL_WINDOW |
                               wxFRAME_FLOAT_ON_PARENT)
{
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
    auto* panel = new wxPanel(this);
    m_page = new SetupPageKpsCanMessage(editor, message, std::move(logging));
    m_page->Reparent(panel);
    const int gap = dipOf(this, 5);
    ulvo::gui::wx::Button* ok = ulvo::gui::wx::CreateOkButton(panel);
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); });
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(ok);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_page, 1, wxEXPAND);
    column->Add(buttons, 0, wxEXPAND | wxTOP, gap);
    panel->SetSizer(column);
    auto* frame = new wxBoxSizer(wxVERTICAL);
    frame->Add(panel, 1, wxEXPAND | wxALL, gap);
    SetSizer(frame);
    wxSize size(dipOf(this, 700), dipOf(this, 800));
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
    {
        const wxRect area = wxDisplay(i).GetClientArea();
        size.x = std::min(size.x, area.width);
        size.y = std::min(size.y, area.height);
    }
    SetSize(size);
    Centre(wxBOTH);
    ulvo::loadSettingsProperties({geometrySetting("KpsCanMessageDialog/geometry")}, UserSettings::instance());
    m_page->loadState();
}

KpsCanMessageDialog::~KpsCanMessageDialog()
{
    m_page->saveState();
    ulvo::saveSettingsProperties({geometrySetting("KpsCanMessageDialog/geometry")}, UserSettings::instance());
}

} // namespace ryn
