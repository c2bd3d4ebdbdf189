/*
 * Owns the user view model and connects it to a menu, a dialog and collection files. The menu
 * mirrors the XML tree, and each view entry keeps a path of child indexes instead of a node
 * pointer, so that a click looks the node up again in a document that may have changed. The dialog
 * is created on first request, reused while it exists and detached from the model when the handler
 * goes. File operations go to the model, and a false result becomes a warning.
 */
#include "shell_userviewhandler.h"

#include "shell_identity.h"
#include "shell_userviewdialog.h"

#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_mnemonics.h"
#include "ulvo_gui_wx_msgbox.h"

#include <vector>

namespace ryn
{

namespace
{

void warnUserViews(const wchar_t* text, const ulvo::String& path)
{
    ulvo::gui::wx::msgbox::AppMessageBox(ulvo::String(text).arg(path), kDisplayName, wxOK | wxICON_WARNING);
}

// The path of child indexes from the model element, so that an entry finds its item again.
using ItemPath = std::vector<std::uint64_t>;

// Path {2, 0} means the third child of the model element, then that one's first child. Once a step
// finds no child, or one that is no element, the rest stays null. An empty path gives the model
// element itself.
ulvo::DomElement* elementAt(ulvo::Dom& document, const ItemPath& path)
{
    ulvo::DomComposite* node = userViewModelElement(document);
    for (std::uint64_t index : path)
    {
        ulvo::DomNode* child = node != nullptr ? node->childAt(index) : nullptr;
        node = child != nullptr ? child->asElement() : nullptr;
    }
    return node != nullptr ? node->asElement() : nullptr;
}

void appendUserViewItems(ulvo::gui::wx::MenuPopup& menu, ulvo::DomElement& parent, ItemPath& path,
                         UserViewModel& model, const UserViewHandler::ViewCallback& callback)
{
    std::uint64_t index = 0;
    for (const ulvo::DomChild node : parent.children())
    {
        // Counts each child node, also those that get no entry, because elementAt() steps through
        // childAt(). After an icon element at 0, the first view is at 1.
        path.push_back(index++);
        if (ulvo::DomElement* item = node->asElement())
        {
            const ulvo::String& name = item->attribute(L"name");
            if (item->name() == L"group")
            {
                ulvo::gui::wx::MenuPopup* sub =
                    menu.AppendSubMenu(ulvo::gui::wx::escapeMnemonics(name), model.icon(*item));
                appendUserViewItems(*sub, *item, path, model, callback);
            }
            else if (item->name() != L"icon" && !name.empty())
            {
                // The path is copied, since the shared one changes as the walk goes on. The model
                // is held by reference and must outlive the menu.
                menu.Append(ulvo::gui::wx::escapeMnemonics(name), model.icon(*item),
                            [&model, callback, itemPath = path, name]
                            {
                                ulvo::String text;
                                ulvo::DomElement* now = elementAt(model.document(), itemPath);
                                // Moved or gone since the menu was built: nothing to place.
                                if (now != nullptr && now->attribute(L"name") == name)
                                    ulvo::Dom::toText(*now, text);
                                // Called in either case; an empty text tells the receiver that the
                                // item was not found.
                                callback(text);
                            });
            }
        }
        path.pop_back();
    }
}

} // namespace

ulvo::DomElement* userViewModelElement(ulvo::Dom& document)
{
    ulvo::DomElement* root = document.document().firstChildElement(L"user_views");
    return root != nullptr ? root->firstChildElement(L"model") : nullptr;
}

UserViewHandler::UserViewHandler() : m_model(new UserViewModel)
{
    // Passes the model's signal on as the handler's own, so listeners need not know the model.
    m_model->changed.connect(this, [this] { changed(); });
}

UserViewHandler::~UserViewHandler()
{
    // The dialog may outlive the handler by an event turn: it lets go of the model now.
    if (UserViewConfigDialog* open = m_dialog.get())
    {
        open->releaseModel();
        open->Destroy();
    }
    m_model->changed.disconnectReceiver(this);
}

void UserViewHandler::buildMenu(ulvo::gui::wx::MenuPopup& menu, ViewCallback callback)
{
    ulvo::DomElement* top = userViewModelElement(m_model->document());
    if (top == nullptr)
        return;
    ItemPath path;
    appendUserViewItems(menu, *top, path, *m_model, callback);
}

UserViewConfigDialog* UserViewHandler::showDialog(wxWindow* parent)
{
    // The parent matters only when the dialog is created; while one exists, a later call raises it
    // whatever parent is given.
    if (m_dialog.get() == nullptr)
        m_dialog = new UserViewConfigDialog(parent, *this);
    m_dialog->Show();
    m_dialog->Raise();
    return m_dialog.get();
}

void UserViewHandler::save(const ulvo::String& path)
{
    if (!m_model->save(path))
        warnUserViews(L"Failed to save '%0'", path);
}

void UserViewHandler::load(const ulvo::String& path)
{
    if (!m_model->load(path))
        warnUserViews(L"Failed to load '%0'", path);
}

void UserViewHandler::import(const ulvo::String& path)
{
    if (!m_model->importFile(path))
        warnUserViews(L"Failed to import '%0'", path);
}

} // namespace ryn
