/*
 * Keeps the text in the entry and the path stored in m_dialog the same, whichever way a path
 * arrives. Typing, dropping and picking from the history store the path and then emit pathChanged,
 * while setPath alone is silent, so loading a setting does not look like a user's change. Browsing
 * joins the road of typing: it fires the entry's editingFinished, whose handler reads the text
 * back and announces it.
 */
#include "ulvo_gui_wx_filebrowseedit.h"

#include "ulvo_fs_path.h"
#include "ulvo_gui_textfit.h"
#include "ulvo_gui_wx_iconsourcesvg.h"
#include "ulvo_gui_wx_iconwrappers.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_mnemonics.h"
#include "ulvo_settingsproperty.h"
#include "ulvo_stringarg.h"

#include <wx/dcclient.h>

namespace ulvo::gui::wx
{

wxDragResult FileBrowseEditDropTarget::OnEnter(wxCoord, wxCoord, wxDragResult)
{
    return wxDragLink;
}

wxDragResult FileBrowseEditDropTarget::OnDragOver(wxCoord, wxCoord, wxDragResult)
{
    return wxDragLink;
}

bool FileBrowseEditDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& names)
{
    // Only the first name is reported, the others are ignored; an empty list emits nothing, yet
    // the drop still counts as taken.
    if (!names.empty())
        dropped(String(names[0]));
    return true;
}

AbstractFileBrowseEdit::AbstractFileBrowseEdit(wxWindow* parent, const String& buttonLabel)
    : ButtonEdit(parent, String(), buttonLabel)
{
    // browse() is virtual, so the button runs a derived class's override.
    m_button->clicked.connect(this, [this] { browse(); });
    m_edit->editingFinished.connect(this, [this] { onTextEdited(); });
    // GTK hands a drop to the deepest drop site, so the entry takes files as well as the panel.
    for (wxWindow* window : {static_cast<wxWindow*>(this), static_cast<wxWindow*>(m_edit)})
    {
        // SetDropTarget passes ownership to the window, which deletes its target, so the two
        // windows cannot share one object.
        auto* target = new FileBrowseEditDropTarget();
        target->dropped.connect(this, [this](const String& name) { onFileDropped(name); });
        window->SetDropTarget(target);
    }
}

String AbstractFileBrowseEdit::path() const
{
    return m_dialog.path;
}

void AbstractFileBrowseEdit::setPath(const String& path)
{
    // browse passes m_dialog.path itself, so this may assign the string to itself.
    // m_dialog.directory stays as it was.
    m_dialog.path = path;
    setValue(path);
    m_edit->SetToolTip(path);
}

void AbstractFileBrowseEdit::clearPath()
{
    setPath(String());
    pathChanged(String());
}

bool AbstractFileBrowseEdit::browse()
{
    if (!m_dialog.show(this))
        return false;
    setPath(m_dialog.path);
    // This runs onTextEdited, which takes the folder from the text and emits pathChanged; emitting
    // pathChanged here as well would announce the path twice.
    m_edit->editingFinished(path());
    return true;
}

void AbstractFileBrowseEdit::onTextEdited()
{
    m_dialog.path = value();
    // An emptied field keeps the last folder, so the next dialog still opens there.
    if (!m_dialog.path.empty())
        m_dialog.directory = fs::directoryOf(m_dialog.path);
    pathChanged(path());
}

void AbstractFileBrowseEdit::onFileDropped(const String& name)
{
    setPath(name);
    pathChanged(path());
}

void AbstractFileBrowseEdit::setHistory(const std::vector<String>& history)
{
    m_history = history;
    // Later calls only replace the list; the menu is built from it at each click.
    if (m_historyButton)
        return;
    const Icon arrow = ColourizedIcon(IconFromSvgPath("m 4,6 4,4 4,-4 z"), GetForegroundColour());
    m_historyButton = new Button(this, arrow, String());
    m_historyButton->clicked.connect(this, [this] { onHistoryClicked(); });
    // The new button takes the browse button's place in the sizer, and the browse button, detached
    // but not destroyed, is added again at the end.
    m_sizer->Replace(m_button, m_historyButton);
    m_sizer->Add(m_button, 0, wxEXPAND);
    Layout();
}

std::unique_ptr<MenuPopup> AbstractFileBrowseEdit::historyMenu()
{
    auto menu = std::make_unique<MenuPopup>();
    if (m_history.empty())
    {
        menu->Append(translate("No file history"), [] {});
        return menu;
    }
    wxClientDC dc(this);
    dc.SetFont(m_edit->GetFont());
    const int width = m_edit->GetSize().GetWidth();
    for (const String& entry : m_history)
    {
        // The path is shortened first and escaped second, so that added escape characters do not
        // count in the width. The label may be cut, so the handler keeps the full entry.
        menu->Append(escapeMnemonics(ShortenPath(entry, width, dc)),
                     [self = GuardedPtr<AbstractFileBrowseEdit>(this), entry]
                     {
                         // The menu belongs to the caller and may outlive this edit.
                         if (!self)
                             return;
                         self->setPath(entry);
                         self->pathChanged(self->path());
                     });
    }
    return menu;
}

void AbstractFileBrowseEdit::onHistoryClicked()
{
    const std::unique_ptr<MenuPopup> menu = historyMenu();
    const wxRect edit = m_edit->GetRect();
    // The menu starts on the entry's last pixel row: top 2 and height 24 give y = 25.
    PopupMenu(menu.get(), edit.GetLeft(), edit.GetTop() + edit.GetHeight() - 1);
}

std::shared_ptr<SettingsProperty> AbstractFileBrowseEdit::fileNameSetting(const String& key)
{
    // Both lambdas hold a bare this, so the property may be used only while the edit exists.
    return std::make_shared<SettingsPropertyLambda>(
        key, [this] { return Variant(path()); }, [this](const Variant& value) { setPath(value.toString()); });
}

std::shared_ptr<SettingsProperty> AbstractFileBrowseEdit::directorySetting(const String& key)
{
    return std::make_shared<SettingsPropertyLambda>(
        key, [this] { return Variant(m_dialog.directory); },
        [this](const Variant& value) { m_dialog.directory = value.toString(); });
}

FileBrowseEdit::FileBrowseEdit(wxWindow* parent) : AbstractFileBrowseEdit(parent, "...") {}

} // namespace ulvo::gui::wx
