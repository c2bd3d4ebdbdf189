#pragma once
// The chooser of a typed selector: its pages are lists of one object type, and it answers the
// objects of the rows the user picked. Each instance keeps, for the run of the program, the size
// its last chooser closed at.
#include "setup_objectselectordialogbase.h"

#include "vmf_loggersetupkvt.h"

#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_tabcontrol.h"

#include <type_traits>
#include <utility>
#include <vector>

namespace ryn
{

template<class Part, class Object>
class SelectorDialog : public ObjectSelectorDialogBase
{
public:
    using Target = std::remove_pointer_t<decltype(std::declval<const Object&>().get())>;

    SelectorDialog(wxWindow* parent, const ulvo::String& title) : ObjectSelectorDialogBase(parent, title)
    {
        if (s_lastSize.GetWidth() != -1 && s_lastSize.GetHeight() != -1)
            SetSize(s_lastSize);
    }

    ~SelectorDialog() override { s_lastSize = GetSize(); }

    // A missing title shows as an empty tab title.
    void setPages(const std::vector<Part*>& pages, const std::vector<ulvo::String>& titles)
    {
        clearPages();
        m_pageModels = pages;
        for (std::size_t page = 0; page < pages.size(); ++page)
            addPage(pages[page], page < titles.size() ? titles[page] : ulvo::String(),
                    static_cast<int>(page));
        focusCurrentGrid();
    }

    void clearPages() override
    {
        ObjectSelectorDialogBase::clearPages();
        m_pageModels.clear();
    }

    // Shows the first page holding the object with its row selected; nothing for an object in no
    // page.
    void selectObject(const Target* object)
    {
        if (!object)
            return;
        for (std::size_t page = 0; page < m_pageModels.size(); ++page)
        {
            const Part* model = m_pageModels[page];
            for (int row = 0; model && row < model->count(); ++row)
            {
                if (model->element(row).get() != object)
                    continue;
                tabs()->selectIndex(static_cast<int>(page));
                selectIndex(ulvo::ModelIndex(row, 0));
                return;
            }
        }
    }

    Part* currentPageModel() const
    {
        const int page = tabs()->selectedIndex();
        return page >= 0 && page < static_cast<int>(m_pageModels.size())
                   ? m_pageModels[static_cast<std::size_t>(page)]
                   : nullptr;
    }

    Object currentObject() const
    {
        const ulvo::ModelSelection rows = selectedPageRows();
        return rows.isEmpty() ? Object() : objectAt(rows.first().row());
    }

    // In the grid's selection order, leaving out rows without an object.
    void selectedObjects(std::vector<Target*>& out) const
    {
        out.clear();
        for (const ulvo::ModelIndex& index : selectedPageRows())
        {
            if (Target* object = objectAt(index.row()).get())
                out.push_back(object);
        }
    }

    static wxSize lastSize() { return s_lastSize; }

private:
    ulvo::ModelSelection selectedPageRows() const
    {
        ulvo::gui::wx::ModelGridAuto* grid = currentGrid();
        Part* model = currentPageModel();
        return grid && model ? grid->selectionForModel(model) : ulvo::ModelSelection();
    }

    Object objectAt(int row) const
    {
        const Part* model = currentPageModel();
        return model && row >= 0 && row < model->count() ? model->element(row) : Object();
    }

    std::vector<Part*> m_pageModels;
    static inline wxSize s_lastSize{-1, -1};
};

using SetupSourceSelectorDialog = SelectorDialog<LogChannelList, LogChannelInfo::Ptr>;
using SetupSensorSelectorDialog = SelectorDialog<LogSensorList, ulvo::RCPtr<LogSensorInfo>>;

} // namespace ryn
