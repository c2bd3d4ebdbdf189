#pragma once
// An object selector over lists of one object type: the chooser's tabs are its pages, Up, Down,
// completion and the field's text work over its parts shown as one flat list.
#include "setup_objectselector.h"
#include "setup_selectordialog.h"
#include "setup_selectormultimodel.h"

#include "ulvo_gui_wx_autocompletehandler.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_stringarg.h"

#include <vector>

namespace ryn
{

template<class Part, class Object>
class TypedObjectSelector : public ObjectSelector
{
public:
    using MultiModel = SelectorMultiModel<Part, Object>;
    using Chooser = SelectorDialog<Part, Object>;
    using Target = typename MultiModel::Target;

    TypedObjectSelector(wxWindow* parent, int style)
        : ObjectSelector(parent, style), m_model(new MultiModel())
    {
        sortedModel().setSourceModel(m_model.get());
    }

    ~TypedObjectSelector() override
    {
        completion().setModel(nullptr);
        sortedModel().setSourceModel(nullptr);
    }

    // Keeps the selection index and the text: the owner selects again.
    void setLists(const std::vector<Part*>& pages, const std::vector<Part*>& parts,
                  const std::vector<ulvo::String>& titles)
    {
        m_pages = pages;
        m_titles = titles;
        m_model->setParts(parts);
        completion().setModel(m_model.get());
    }

    void openPopup() override
    {
        if (m_pages.empty())
            return;
        const ulvo::GuardedPtr<ulvo::GuardedObject> self(this);
        Chooser* chooser = new Chooser(this, ulvo::translate("Select Object"));
        const ulvo::GuardedPtr<ulvo::GuardedObject> alive(chooser);
        chooser->setPages(m_pages, m_titles);
        chooser->selectObject(selectedObject().get());
        chooser->setMultipleSelection(multipleSelection());
        placeDialog(*chooser);
        if (chooser->ShowModal() == wxID_OK && alive)
        {
            std::vector<Target*> chosen;
            chooser->selectedObjects(chosen);
            const Object object = chooser->currentObject();
            setCurrentIndex(m_model->indexOf(object.get()));
            if (self && multipleSelection())
                announceChosen(chosen);
        }
        if (alive)
            delete chooser;
    }

    Object selectedObject() const { return m_model->objectAt(currentIndex()); }
    void selectObject(const Object& object) { setCurrentIndex(m_model->indexOf(object.get())); }
    void selectObjectQuietly(const Object& object) { storeCurrentIndex(m_model->indexOf(object.get())); }
    MultiModel& model() { return *m_model; }
    const std::vector<Part*>& pages() const { return m_pages; }

protected:
    virtual void announce(const Object& object) = 0;
    virtual void announceChosen(const std::vector<Target*>& objects) = 0;

    void updateText() override
    {
        if (!m_pages.empty())
            edit()->setText(m_model->text(currentIndex(), ulvo::RoleText));
    }

    void notifyIndexChanged(const ulvo::ModelIndex& index) override
    {
        const ulvo::GuardedPtr<ulvo::GuardedObject> self(this);
        ObjectSelector::notifyIndexChanged(index);
        if (self)
            announce(m_model->objectAt(index));
        if (self)
            rowChanged(index.row());
    }

private:
    std::vector<Part*> m_pages;
    std::vector<ulvo::String> m_titles;
    ulvo::RCPtr<MultiModel> m_model;
};

} // namespace ryn
