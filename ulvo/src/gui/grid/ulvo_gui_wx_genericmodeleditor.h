#pragma once
// The list-of-items block of dialogs and setup pages: a model grid with a column (or a row) of
// Add, Remove, Up and Down buttons and up to two extra buttons, optional sorting by the column
// header, type-to-find, and a saved grid state. Not a window: the grid and the buttons belong
// to the parent given to `create`. GUI thread only.
#include "ulvo_guarded.h"
#include "ulvo_gui_wx_gridkbdfind.h"
#include "ulvo_gui_wx_taggedcolumnwidths.h"
#include "ulvo_icon.h"
#include "ulvo_modelselection.h"
#include "ulvo_refcount.h"
#include "ulvo_string.h"

#include <memory>

class wxBoxSizer;
class wxWindow;

namespace ulvo
{
class Model;
class ModelProxySort;
class SettingsProperty;
} // namespace ulvo

namespace ulvo::gui::wx
{

class AbstractModelGrid;
class Button;
class HeaderView;
class IGridCellRenderer;

class GenericModelEditor
{
public:
    enum StyleFlags : int
    {
        kAddButton = 0x1,
        kRemoveButton = 0x2,
        kUpButton = 0x4,
        kDownButton = 0x8,
        kExtraButton1 = 0x10,
        kHeader = 0x20,
        // By header clicks with kHeader, else fixed on the first column.
        kSorted = 0x40,
        kTypeToFind = 0x80,
        kRemoveThroughModel = 0x100,
        kAddThroughModel = 0x200,
        kPlainGrid = 0x400,
        // Typing starts editing, in place of type-to-find.
        kEditOnTyping = 0x800,
        kButtonsBelowRight = 0x1000,
        kPlainGridStretchingLastColumn = 0x2000,
        kNoMoves = 0x4000,
        kButtonsBelowLeft = 0x8000,
        kIconButtonTexts = 0x10000,
        kExtraButton2 = 0x20000,
    };

    // For editors made afterwards; the program sets them once at start-up.
    static void setDefaultIcons(const Icon& add, const Icon& remove);
    static void setDefaultMoveIcons(const Icon& up, const Icon& down);

    GenericModelEditor();
    virtual ~GenericModelEditor();
    GenericModelEditor(const GenericModelEditor&) = delete;
    GenericModelEditor& operator=(const GenericModelEditor&) = delete;

    // Before `create`.
    void setIcons(const Icon& add, const Icon& remove);
    // The outer sizer for the caller to place.
    wxBoxSizer* create(wxWindow* parent, int style);

    // Null unbinds.
    void setModel(Model* model);
    void setCellRenderer(const RCPtr<IGridCellRenderer>& renderer);
    void resetCellRenderer();
    void stretchLastColumn();

    // Off disables every button.
    void setEditable(bool editable);
    void setAddEnabled(bool enabled);
    void setRemoveEnabled(bool enabled);
    bool isEditable() const { return m_editable; }

    // The grid's column widths, tagged widths and sort column as one text under the key.
    std::shared_ptr<SettingsProperty> stateSetting(const String& key);
    // Empty when writing failed.
    String saveState();
    // Texts that do not parse leave the editor as it is.
    void restoreState(const String& text);

    virtual void add();
    virtual void remove();
    virtual void moveUp();
    virtual void moveDown();

    ModelSelection& selection();
    ModelSelection& rootSelection();
    // Commits an open in-place edit.
    void endEdit();
    // Return in an in-place edit: commits it and moves to the cell below.
    void endEditOnReturn();
    void setSelection(const ModelSelection& selection);
    void clearSelection();
    void captureTaggedColumns();
    void applyTaggedColumns();

    AbstractModelGrid* grid() const { return m_grid; }
    HeaderView* header() const { return m_header; }
    ModelProxySort* sortProxy() const { return m_sortProxy.get(); }
    Button* addButton() const { return m_add; }
    Button* removeButton() const { return m_remove; }
    Button* upButton() const { return m_up; }
    Button* downButton() const { return m_down; }
    Button* extraButton1() const { return m_extra1; }
    Button* extraButton2() const { return m_extra2; }

    void updateButtons();

private:
    Button* makeButton(wxWindow* parent, int flag, const Icon& icon, const String& label, const String& tip);
    void layoutButtons();
    // The first column showing an arrow, or -1.
    int sortedColumn() const;
    void moveBy(int direction);

    wxBoxSizer* m_outer = nullptr;
    wxBoxSizer* m_buttons = nullptr;
    AbstractModelGrid* m_grid = nullptr;
    // The parent may destroy the grid before the editor goes.
    GuardedPtr<AbstractModelGrid> m_liveGrid;
    std::unique_ptr<ModelProxySort> m_sortProxy;
    GridKbdFindController m_find;
    HeaderView* m_header = nullptr;
    int m_style = 0;
    Button* m_add = nullptr;
    Button* m_remove = nullptr;
    Button* m_up = nullptr;
    Button* m_down = nullptr;
    Button* m_extra1 = nullptr;
    Button* m_extra2 = nullptr;
    Icon m_addIcon;
    Icon m_removeIcon;
    Icon m_upIcon;
    Icon m_downIcon;
    Icon m_extra1Icon;
    Icon m_extra2Icon;
    bool m_editable = true;
    bool m_addEnabled = true;
    bool m_removeEnabled = true;
    bool m_extra1Enabled = true;
    bool m_extra2Enabled = true;
    TaggedGridColumnWidths m_taggedWidths;
};

} // namespace ulvo::gui::wx
