#include "kpspages_canpage.h"

#include "kpspages_canids.h"
#include "kpspages_canmessage.h"
#include "kpspages_updating.h"

#include "import_kpsdbcdialog.h"
#include "setup_class.h"
#include "setup_editor.h"
#include "setup_item.h"
#include "setup_loggersetupkps.h"
#include "setup_loggingconfig.h"
#include "setup_propertyform.h"
#include "setup_setupfile.h"

#include "ulvo_gui_helpids.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_splitterlayout.h"
#include "ulvo_gui_wx_treegrid.h"
#include "ulvo_stringarg.h"

#include <wx/app.h>
#include <wx/sizer.h>

#include <algorithm>

namespace ryn
{
namespace
{

// The item or its nearest ancestor of the type.
kps::Item upTo(kps::Item item, std::uint16_t type)
{
    while (item && item.type() != type)
        item = item.parent();
    return item;
}

bool takesImports(const kps::Item& protocol)
{
    return protocol && protocol.valueOr<std::uint16_t>(kpscan::VID_PROTOCOL_KIND, 0) == 1;
}

} // namespace

SetupPageKpsCan::SetupPageKpsCan(SetupEditor* editor) : SetupPageKps(editor)
{
    kpsSetup()->setupFile()->schema();
    m_model.setItemType(kpscan::TID_BUS);
    m_collection = std::make_unique<kps::CollectionEditor>(m_model);
    const int gap = static_cast<int>(ulvo::gui::wx::ScaleForDpi(this, 5));
    m_splitter = new ulvo::gui::wx::SplitterLayout(this);
    m_import = new ulvo::gui::wx::Button(this, ulvo::gui::wx::ThemedPngIcon("folder-open.png"),
                                         ulvo::translate("Import DBC..."));
    m_edit = new ulvo::gui::wx::Button(this, ulvo::gui::wx::ThemedPngIcon("pencil.png"),
                                       ulvo::translate("Message Editor"));
    ulvo::gui::wx::Button* add = m_collection->createAddButton(this);
    ulvo::gui::wx::Button* remove = m_collection->createRemoveButton(this);
    wxSizer* tree = m_collection->createTreeGrid(this);
    m_form = new kps::PropertyForm(this);
    m_form->addLoggingGroup();
    m_splitter->split(tree, m_form, true);
    m_splitter->setPaneSizes(-1, static_cast<int>(ulvo::gui::wx::ScaleForDpi(this, 300)));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_import);
    buttons->Add(m_edit, 0, wxLEFT, gap);
    buttons->Add(add, 0, wxLEFT, gap);
    buttons->AddStretchSpacer();
    buttons->Add(remove);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(buttons, 0, wxEXPAND | wxALL, gap);
    column->Add(m_splitter, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, gap);
    SetSizer(column);
    m_model.setCanIdStyle(canIdFormat());
    updateFromSetup();
    ulvo::AssignHelpId("SetupPageKpsCan/importButton", m_import);
    ulvo::AssignHelpId("SetupPageKpsCan/editButton", m_edit);
    ulvo::AssignHelpId("SetupPageKpsCan/addButton", add);
    ulvo::AssignHelpId("SetupPageKpsCan/removeButton", remove);
    ulvo::AssignHelpId("SetupPageKpsCan/tree", m_collection->grid());
    m_edit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { openMessageEditor(); });
    m_import->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { importDbc(); });
    m_collection->itemActivated.connect([this](BL5_Item) { openMessageEditor(); });
    m_collection->selectionChanged.connect(
        [this]
        {
            if (m_updating)
                return;
            updatePropertyForm();
            updateButtons();
        });
    updateButtons();
}

SetupPageKpsCan::~SetupPageKpsCan()
{
    m_updating = true;
    m_collection.reset();
}

void SetupPageKpsCan::updateFromSetup()
{
    UpdatingScope updating(m_updating);
    const bool hadLogger = kps::Item::isAttached(m_logger);
    LoggerSetupKps* setup = kpsSetup();
    m_logger = setup != nullptr ? setup->loggerItem() : nullptr;
    const std::vector<BL5_Item> selection = m_collection->selectedItems();
    m_model.setRoot(kps::Item(m_logger).sourcesItem().handle());
    m_model.refresh();
    // The model keeps the expansion of the items that are still there.
    if (!hadLogger)
        m_collection->expandAll();
    m_collection->setSelection(selection);
    updatePropertyForm();
    updateButtons();
    dropDeadEditors();
    for (const wxWeakRef<KpsCanMessageDialog>& frame : m_editors)
    {
        if (!kps::Item::isAttached(frame->page()->message()))
            frame->Destroy();
        else
            frame->page()->updateFromSetup();
    }
}

void SetupPageKpsCan::updatePropertyForm()
{
    m_form->show(m_collection->selectedItems(), m_model.rootItem());
}

BL5_Item SetupPageKpsCan::importProtocol() const
{
    const kps::Item current(m_collection->currentItem());
    if (!current)
        return nullptr;
    if (const kps::Item protocol = upTo(current, kpscan::TID_PROTOCOL))
        return takesImports(protocol) ? protocol.handle() : nullptr;
    const kps::Item bus = upTo(current, kpscan::TID_BUS);
    for (int i = 0, count = bus.childCount(kpscan::TID_PROTOCOL); i < count; ++i)
        if (const kps::Item protocol = bus.child(kpscan::TID_PROTOCOL, i); takesImports(protocol))
            return protocol.handle();
    return nullptr;
}

void SetupPageKpsCan::updateButtons()
{
    m_import->Enable(importProtocol() != nullptr);
    m_edit->Enable(static_cast<bool>(upTo(kps::Item(m_collection->currentItem()), kpscan::TID_MESSAGE)));
    m_collection->updateButtons();
}

void SetupPageKpsCan::dropDeadEditors()
{
    std::erase_if(m_editors, [](const wxWeakRef<KpsCanMessageDialog>& frame)
                  { return !frame || frame->IsBeingDeleted(); });
}

std::vector<KpsCanMessageDialog*> SetupPageKpsCan::messageEditors()
{
    dropDeadEditors();
    std::vector<KpsCanMessageDialog*> frames;
    for (const wxWeakRef<KpsCanMessageDialog>& frame : m_editors)
        frames.push_back(frame.get());
    return frames;
}

void SetupPageKpsCan::openMessageEditor()
{
    const kps::Item message = upTo(kps::Item(m_collection->currentItem()), kpscan::TID_MESSAGE);
    if (!message)
        return;
    dropDeadEditors();
    for (const wxWeakRef<KpsCanMessageDialog>& frame : m_editors)
        if (frame->page()->message() == message.handle())
        {
            frame->Show();
            frame->Raise();
            // The toolkit first flushes the main loop's events, so without one there is no flash.
            if (wxTheApp != nullptr && wxTheApp->GetMainLoop() != nullptr)
                frame->RequestUserAttention(wxUSER_ATTENTION_INFO);
            return;
        }
    auto logging = std::make_shared<kps::LoggingConfig>(message.loggerItem());
    auto* frame = new KpsCanMessageDialog(editor(), message.handle(), std::move(logging));
    frame->Show();
    frame->SetFocus();
    m_editors.emplace_back(frame);
}

void SetupPageKpsCan::importDbc()
{
    using Kind = SetupEditor::ImportKind;
    const BL5_Item protocol = importProtocol();
    if (protocol == nullptr || editor()->raiseImportDialog(Kind::SchemaDbc))
        return;
    const ulvo::String path = editor()->askImportFile(Kind::SchemaDbc);
    if (path.empty())
        return;
    auto* dialog = new kps::ImportDbcDialog(editor(), protocol);
    try
    {
        dialog->load(path);
    }
    catch (const ulvo::Exception& failure)
    {
        ulvo::gui::wx::msgbox::AppMessageBox(failure.message(), wxOK | wxICON_ERROR, dialog);
        dialog->Destroy();
        return;
    }
    editor()->keepImportDialog(Kind::SchemaDbc, dialog);
    dialog->Show();
}

bool SetupPageKpsCan::Show(bool show)
{
    dropDeadEditors();
    for (const wxWeakRef<KpsCanMessageDialog>& frame : m_editors)
        frame->Show(show);
    return SetupPageKps::Show(show);
}

void SetupPageKpsCan::onSettingsChanged()
{
    m_model.setCanIdStyle(canIdFormat());
    m_model.notifyAllChanged();
}

ulvo::SettingsProperties SetupPageKpsCan::stateSettings()
{
    return {m_collection->stateSetting("SetupPageKpsCan/messagesState")};
}

} // namespace ryn
