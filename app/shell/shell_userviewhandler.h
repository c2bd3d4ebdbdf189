#pragma once
// The user-view collection of the main frame: its menu entries and its ".rynuvc" files, an XML
// document of "user_views" holding one "model" of groups and archived views.
#include "ulvo_dom.h"
#include "ulvo_guarded.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <functional>
#include <memory>

namespace ulvo::gui::wx
{
class MenuPopup;
}

namespace ryn
{

// The collection as the handler needs it; the user-views dialog's tree model stands behind it.
class IUserViewModel
{
public:
    virtual ~IUserViewModel() = default;
    // "user_views" holding "model".
    virtual ulvo::Dom& document() = 0;
    virtual void setDocument(ulvo::DomPtr document) = 0;
    // Tells the views that the items changed.
    virtual void reset() = 0;

    ulvo::Signal0 changed;
};

// The collection over its document alone, until the tree model takes its place.
class DomUserViewModel : public IUserViewModel
{
public:
    DomUserViewModel();
    ulvo::Dom& document() override { return *m_document; }
    void setDocument(ulvo::DomPtr document) override;
    void reset() override { changed(); }

private:
    ulvo::DomPtr m_document;
};

class UserViewHandler : public ulvo::GuardedObject
{
public:
    using ViewCallback = std::function<void(const ulvo::String& configuration)>;

    explicit UserViewHandler(std::unique_ptr<IUserViewModel> model = nullptr);
    ~UserViewHandler();
    UserViewHandler(const UserViewHandler&) = delete;
    UserViewHandler& operator=(const UserViewHandler&) = delete;

    IUserViewModel& model() { return *m_model; }
    // Groups become sub-menus, named views entries handing their archived text to the callback.
    void buildMenu(ulvo::gui::wx::MenuPopup& menu, ViewCallback callback);
    // Each reports its own failure to the user.
    void save(const ulvo::String& path);
    void load(const ulvo::String& path);
    void import(const ulvo::String& path);

    // Once for every change of the collection.
    ulvo::Signal0 changed;

private:
    std::unique_ptr<IUserViewModel> m_model;
};

// The "model" element of a collection document; null when the document is no collection.
ulvo::DomElement* userViewModelElement(ulvo::Dom& document);

} // namespace ryn
