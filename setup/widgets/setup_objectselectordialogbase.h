#pragma once
// The chooser of the object selectors: one tab per category, each a sortable grid of the
// category's objects with type-to-find, and "Select &None", OK and Cancel. A double click or
// Enter on a row picks it. The sort order is shared by every chooser and kept in the user settings.
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_modelproxyhide.h"
#include "ulvo_modelproxysort.h"
#include "ulvo_refcount.h"
#include "ulvo_string.h"

#include <memory>
#include <vector>

namespace ulvo
{
class Model;
class ModelIndex;
} // namespace ulvo

namespace ulvo::gui::wx
{
class BitmapToggleButton;
class Button;
class GridKbdFindController;
class ModelGridAuto;
class TabControl;
} // namespace ulvo::gui::wx

namespace ryn
{

class ObjectSelectorDialogBase : public ulvo::gui::wx::Dialog
{
public:
    ObjectSelectorDialogBase(wxWindow* parent, const ulvo::String& title);
    ~ObjectSelectorDialogBase() override;

    // A negative index adds nothing.
    void addPage(ulvo::Model* model, const ulvo::String& title, int index);
    // Removes every tab with its grid and proxies.
    virtual void clearPages();
    // An index of the current page's model; selected in its grid and scrolled into view.
    void selectIndex(const ulvo::ModelIndex& index);
    void setMultipleSelection(bool on);
    // Centred on the screen point inside its display; a point on no display moves nothing.
    void placeCentredOn(const wxPoint& point);
    ulvo::gui::wx::ModelGridAuto* currentGrid() const;
    void focusCurrentGrid();
    int pageCount() const { return static_cast<int>(m_grids.size()); }
    ulvo::gui::wx::ModelGridAuto* gridAt(int page) const;

    ulvo::gui::wx::TabControl* tabs() const { return m_tabs; }
    ulvo::gui::wx::BitmapToggleButton* sortButton() const { return m_sortButton; }
    ulvo::gui::wx::Button* selectNoneButton() const { return m_selectNoneButton; }
    ulvo::gui::wx::Button* okButton() const { return m_okButton; }
    ulvo::gui::wx::Button* cancelButton() const { return m_cancelButton; }
    // 0 model order, 1 ascending, 2 descending.
    static int sortMode() { return s_sortMode; }

protected:
    // The row filter of a page; nothing is hidden here.
    virtual bool isRowHidden(ulvo::Model* model, int row);
    // The page model's index of a row of the page's grid; invalid outside it.
    ulvo::ModelIndex pageIndexOf(int page, int gridRow) const;

private:
    void layoutDialog();
    void applySort(int mode);
    void selectNone();
    void updateOk();
    void attachFind();
    void armPicking(ulvo::gui::wx::ModelGridAuto* grid);
    void onGridRelease(wxMouseEvent& event);
    void onGridKey(wxKeyEvent& event);

    wxWindow* m_topPanel = nullptr;
    ulvo::gui::wx::BitmapToggleButton* m_sortButton = nullptr;
    ulvo::gui::wx::TabControl* m_tabs = nullptr;
    ulvo::gui::wx::Button* m_selectNoneButton = nullptr;
    ulvo::gui::wx::Button* m_okButton = nullptr;
    ulvo::gui::wx::Button* m_cancelButton = nullptr;
    std::vector<ulvo::gui::wx::ModelGridAuto*> m_grids;
    std::vector<std::unique_ptr<ulvo::ModelProxyHide>> m_hideProxies;
    std::vector<ulvo::RCPtr<ulvo::ModelProxySort>> m_sortProxies;
    std::unique_ptr<ulvo::gui::wx::GridKbdFindController> m_findController;
    bool m_doubleClickArmed = false;
    bool m_multipleSelection = false;

    static int s_sortMode;
};

} // namespace ryn
