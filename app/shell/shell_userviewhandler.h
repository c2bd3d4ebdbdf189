#pragma once
// The user-view collection of the main frame: its menu entries and its ".rynuvc" files, an XML
// document of "user_views" holding one "model" of groups and archived views.
#include "tools_userviewmodel.h"

#include "ulvo_dom.h"
#include "ulvo_guarded.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <wx/weakref.h>

#include <functional>

namespace ulvo::gui::wx
{
class MenuPopup;
}

class wxWindow;

namespace ryn
{

class UserViewConfigDialog;

class UserViewHandler : public ulvo::GuardedObject
{
public:
    using ViewCallback = std::function<void(const ulvo::String& configuration)>;

    UserViewHandler();
    ~UserViewHandler();
    UserViewHandler(const UserViewHandler&) = delete;
    UserViewHandler& operator=(const UserViewHandler&) = delete;

    UserViewModel& model() { return *m_model; }
    // Groups become sub-menus, named views entries handing their archived text to the callback.
    void buildMenu(ulvo::gui::wx::MenuPopup& menu, ViewCallback callback);
    // Each reports its own failure to the user.
    void save(const ulvo::String& path);
    void load(const ulvo::String& path);
    void import(const ulvo::String& path);

    // Made on first request and shown modeless; shown again while it lives.
    UserViewConfigDialog* showDialog(wxWindow* parent);
    UserViewConfigDialog* dialog() const { return m_dialog.get(); }

    // Once for every change of the collection.
    ulvo::Signal0 changed;

private:
    ulvo::RCPtr<UserViewModel> m_model;
    wxWeakRef<UserViewConfigDialog> m_dialog;
};

// The "model" element of a collection document; null when the document is no collection.
ulvo::DomElement* userViewModelElement(ulvo::Dom& document);

} // namespace ryn
