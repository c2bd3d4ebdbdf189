/*
 * Builds a model grid with a strip of buttons inside sizers, and ties together the grid, the
 * header view, the optional sort proxy and the button clicks. `create` has to run before anything
 * that uses the grid without a check, as m_grid is null until then. With sorting on, the grid
 * shows the proxy and the caller's model sits behind it, so row numbers in the grid and in the
 * source can differ. The virtual button actions commit an open edit before they touch rows. The
 * state text is XML under one element, written and read in the same order.
 */
#include "ulvo_gui_wx_genericmodeleditor.h"

#include "ulvo_archivexml.h"
#include "ulvo_gui_wx_attachheaderview.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_gridcolumnssetting.h"
#include "ulvo_gui_wx_headerview.h"
#include "ulvo_gui_wx_headerviewgridadapter.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_modelproxysort.h"
#include "ulvo_modelsortmode.h"
#include "ulvo_settingsproperty.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

#include <exception>

namespace ulvo::gui::wx
{
namespace
{

struct DefaultIcons
{
    Icon add;
    Icon remove;
    Icon up;
    Icon down;
};

DefaultIcons& defaultIcons()
{
    // Built at the first call, so it does not depend on the order in which static objects of other
    // files are set up.
    static DefaultIcons icons;
    return icons;
}

// "sortcol" and "sortmode" of the saved state, in either direction.
void serializeSort(Archive& archive, int& column, String& mode)
{
    if (archive.enterChild(L"sortcol"))
    {
        const Archive::LeaveChildGuard leave(archive);
        archive.value(column);
    }
    archive.serializeNamedText(L"sortmode", mode);
}

} // namespace

void GenericModelEditor::setDefaultIcons(const Icon& add, const Icon& remove)
{
    defaultIcons().add = add;
    defaultIcons().remove = remove;
}

void GenericModelEditor::setDefaultMoveIcons(const Icon& up, const Icon& down)
{
    defaultIcons().up = up;
    defaultIcons().down = down;
}

GenericModelEditor::GenericModelEditor()
    : m_addIcon(defaultIcons().add), m_removeIcon(defaultIcons().remove), m_upIcon(defaultIcons().up),
      m_downIcon(defaultIcons().down)
{
}

// The windows belong to their parent; the proxy goes with the editor, so the grid lets go of it.
GenericModelEditor::~GenericModelEditor()
{
    // Only a grid bound to the proxy is unbound. Without a proxy the grid shows the caller's own
    // model, which does not go with the editor.
    if (AbstractModelGrid* grid = m_liveGrid.get(); grid && m_sortProxy)
        grid->setModel(nullptr);
}

void GenericModelEditor::setIcons(const Icon& add, const Icon& remove)
{
    m_addIcon = add;
    m_removeIcon = remove;
}

wxBoxSizer* GenericModelEditor::create(wxWindow* parent, int style)
{
    const long gridStyle = wxVSCROLL | wxHSCROLL | wxBORDER_THEME;
    // Either plain flag selects ModelGrid, so kPlainGridStretchingLastColumn works without
    // kPlainGrid beside it.
    if (style & (kPlainGridStretchingLastColumn | kPlainGrid))
        m_grid = new ModelGrid(parent, gridStyle);
    else
        m_grid = new ModelGridAuto(parent, gridStyle);
    if (style & kPlainGridStretchingLastColumn)
        m_grid->setStretchColumn(-2);
    m_liveGrid = GuardedPtr<AbstractModelGrid>(m_grid);
    // Has to be set before makeButton and layoutButtons run, as both read the flags from here and
    // not from a parameter.
    m_style = style;

    if (style & kHeader)
    {
        HeaderViewGridAdapter* adapter = AttachHeaderView(*m_grid);
        m_header = adapter->header();
        if (style & kSorted)
        {
            // Sorting by header clicks: the grid gets the proxy, the header drives it, and the
            // view starts with no arrow on column 0.
            m_sortProxy = std::make_unique<ModelProxySort>();
            m_grid->setModel(m_sortProxy.get());
            adapter->bindSortProxy(*m_sortProxy);
            m_header->sortModeChanged().connect(m_grid, [this] { m_grid->Refresh(); });
            m_header->setSortIndicator(0, UlvoWxHeaderSortNone);
            // A new sort turns Up and Down off, and taking the arrow away turns them on again if
            // the editor is editable.
            m_header->sortModeChanged().connect(m_grid, [this] { updateButtons(); });
        }
    }
    else if (style & kSorted)
    {
        // With no header to click, the order is set once here: ascending by column 0.
        m_sortProxy = std::make_unique<ModelProxySort>();
        m_grid->setModel(m_sortProxy.get());
        m_sortProxy->setSort(0, ModelSortMode::Ascending);
    }

    // The grid's own flag: the style flag of the same name is another bit.
    if (style & kEditOnTyping)
        m_grid->setEditFlags(m_grid->editFlags() | GridEditFlags::kEditOnTyping);
    else if (style & kTypeToFind)
        m_find.attach(m_grid);

    // Each of these is null when its style flag is missing, so later code tests the pointer and
    // not the flag.
    m_add = makeButton(parent, kAddButton, m_addIcon, translate("&Add"), translate("Add"));
    m_remove = makeButton(parent, kRemoveButton, m_removeIcon, translate("&Remove"), translate("Remove"));
    m_up = makeButton(parent, kUpButton, m_upIcon, translate("&Up"), translate("Up"));
    m_down = makeButton(parent, kDownButton, m_downIcon, translate("&Down"), translate("Down"));
    // The extra buttons get no click handler here. An owner connects its own through
    // extraButton1() and extraButton2().
    m_extra1 = makeButton(parent, kExtraButton1, m_extra1Icon, translate("?"), String());
    m_extra2 = makeButton(parent, kExtraButton2, m_extra2Icon, translate("?"), String());
    if (m_add)
        m_add->clicked.connect(m_add, [this] { add(); });
    if (m_remove)
        m_remove->clicked.connect(m_remove, [this] { remove(); });
    if (m_up)
        m_up->clicked.connect(m_up, [this] { moveUp(); });
    if (m_down)
        m_down->clicked.connect(m_down, [this] { moveDown(); });

    // The layout needs all button pointers in place. The update after it brings in what
    // setEditable, setAddEnabled or setRemoveEnabled stored before the buttons existed.
    layoutButtons();
    updateButtons();
    return m_outer;
}

Button* GenericModelEditor::makeButton(wxWindow* parent, int flag, const Icon& icon, const String& label,
                                       const String& tip)
{
    if ((m_style & flag) == 0)
        return nullptr;
    // Without an icon the label is shown whatever the style says. With an icon it is shown only
    // under kIconButtonTexts, else the tooltip carries the name.
    Button* button = icon.isEmpty()
                         ? new Button(parent, label)
                         : new Button(parent, icon, (m_style & kIconButtonTexts) ? label : String());
    if (!tip.empty())
        button->SetToolTip(tip);
    return button;
}

// Places the grid and the existing buttons. With kAddButton, kRemoveButton and kButtonsBelowRight
// the outer sizer is vertical: grid, margin, then a row of stretch space, Add, gap, Remove.
// Without a below flag the outer sizer is horizontal and the buttons form a column beside the
// grid.
void GenericModelEditor::layoutButtons()
{
    const bool below = (m_style & (kButtonsBelowRight | kButtonsBelowLeft)) != 0;
    m_outer = new wxBoxSizer(below ? wxVERTICAL : wxHORIZONTAL);
    m_outer->Add(m_grid, 1, wxEXPAND);
    const Button* all[] = {m_add, m_remove, m_up, m_down, m_extra1, m_extra2};
    bool any = false;
    for (const Button* button : all)
        any = any || button != nullptr;
    // With no buttons the outer sizer holds the grid alone, without a margin, and m_buttons stays
    // null.
    if (!any)
        return;
    const int margin = static_cast<int>(ScaleForDpi(m_grid, 5));
    const int gap = StandardSpacing();
    m_buttons = new wxBoxSizer(below ? wxHORIZONTAL : wxVERTICAL);
    // Stretch space ahead of the buttons pushes them to the right edge; for the left variant it is
    // added after them.
    if (m_style & kButtonsBelowRight)
        m_buttons->AddStretchSpacer();
    bool first = true;
    for (const Button* button : all)
    {
        if (!button)
            continue;
        // The gap goes before every button but the first one present, so missing buttons leave no
        // hole: Add and Down alone have a single gap between them.
        if (!first)
            m_buttons->AddSpacer(gap);
        // In the column beside the grid wxEXPAND makes all buttons as wide as the widest; in a row
        // below they keep their own size. The cast is needed because the array holds pointers to
        // const.
        m_buttons->Add(const_cast<Button*>(button), 0, below ? 0 : wxEXPAND);
        first = false;
    }
    // If both below flags are set, the right one wins.
    if (m_style & kButtonsBelowRight)
    {
        m_outer->AddSpacer(margin);
        m_outer->Add(m_buttons, 0, wxEXPAND);
    }
    else if (m_style & kButtonsBelowLeft)
    {
        m_buttons->AddStretchSpacer();
        m_outer->Add(margin, margin);
        m_outer->Add(m_buttons, 0, wxEXPAND);
    }
    else
    {
        m_outer->AddSpacer(margin);
        m_outer->Add(m_buttons, 0, 0);
    }
}

void GenericModelEditor::setModel(Model* model)
{
    // The grid keeps the proxy as its model for good; only the source behind it is exchanged.
    if (m_sortProxy)
        m_sortProxy->setSourceModel(model);
    else if (m_grid)
        m_grid->setModel(model);
    // The factory is looked for on the caller's model, not on the proxy. A null model, or one that
    // is no ModelEditorFactory, gives a null factory and so replaces that of the model before.
    if (m_grid)
        m_grid->setEditorFactory(dynamic_cast<ModelEditorFactory*>(model));
}

void GenericModelEditor::setCellRenderer(const RCPtr<IGridCellRenderer>& renderer)
{
    m_grid->setCellRenderer(renderer);
}

void GenericModelEditor::resetCellRenderer()
{
    m_grid->setCellRenderer(RCPtr<IGridCellRenderer>());
}

void GenericModelEditor::stretchLastColumn()
{
    m_grid->setStretchColumn(-2);
}

void GenericModelEditor::setEditable(bool editable)
{
    m_editable = editable;
    updateButtons();
}

void GenericModelEditor::setAddEnabled(bool enabled)
{
    m_addEnabled = enabled;
    updateButtons();
}

void GenericModelEditor::setRemoveEnabled(bool enabled)
{
    m_removeEnabled = enabled;
    updateButtons();
}

int GenericModelEditor::sortedColumn() const
{
    if (!m_header)
        return -1;
    for (int column = 0; column < m_header->GetItemCount(); ++column)
    {
        if (m_header->GetItemSort(column) != UlvoWxHeaderSortNone)
            return column;
    }
    return -1;
}

void GenericModelEditor::updateButtons()
{
    // Moving rows makes no sense while the view is sorted.
    bool moves = m_editable;
    // The header is searched only when there is a move button to switch.
    if (moves && m_header && (m_up || m_down) && sortedColumn() >= 0)
        moves = false;
    const auto enable = [](Button* button, bool on)
    {
        if (button)
            button->Enable(on);
    };
    // The separate flags outlive a change of m_editable: after setAddEnabled(false),
    // setEditable(true) still leaves Add disabled.
    enable(m_add, m_editable && m_addEnabled);
    enable(m_remove, m_editable && m_removeEnabled);
    enable(m_up, moves);
    enable(m_down, moves);
    enable(m_extra1, m_editable && m_extra1Enabled);
    enable(m_extra2, m_editable && m_extra2Enabled);
}

// Both functions hold a plain pointer to this editor and use its grid, so the property may be read
// or written only after `create` and while the editor lives.
std::shared_ptr<SettingsProperty> GenericModelEditor::stateSetting(const String& key)
{
    return std::make_shared<SettingsPropertyLambda>(
        key, [this] { return Variant(saveState()); },
        [this](const Variant& value) { restoreState(value.toString()); });
}

String GenericModelEditor::saveState()
{
    try
    {
        ArchiveXml archive(Archive::kSaving);
        {
            const Archive::LeaveChildGuard leave(archive);
            archive.enterChild(L"ge");
            // Takes the widths now on screen into m_taggedWidths first; otherwise the tagged
            // element would hold those of an earlier capture.
            m_taggedWidths.capture(*m_grid);
            serializeColumnWidths(L"gridcols", *m_grid, archive);
            m_taggedWidths.serialize(L"tagged_gridcols", *m_grid, archive);
            if ((m_style & kSorted) && m_header)
            {
                // An unsorted view is stored as column -1, which restoreState reads as a request
                // to take the arrow away.
                int column = sortedColumn();
                const UlvoWxHeaderSort sort =
                    column >= 0 ? m_header->GetItemSort(column) : UlvoWxHeaderSortNone;
                String mode = modelSortModeName(modeFromHeaderSort(sort));
                serializeSort(archive, column, mode);
            }
        }
        // The block above has ended, so the guard has already left the element when the document
        // is turned into text.
        String text;
        archive.toString(text, false);
        return text;
    }
    catch (const std::exception&)
    {
        return String();
    }
}

void GenericModelEditor::restoreState(const String& text)
{
    try
    {
        ArchiveXml archive(Archive::kLoading);
        archive.fromString(text);
        const Archive::LeaveChildGuard leave(archive);
        if (!archive.enterChild(L"ge"))
            return;
        // A page may show other columns by what it edits, under the same key: widths stored from
        // another column set would squeeze the wrong columns.
        serializeColumnWidths(L"gridcols", *m_grid, archive, StoredWidths::OnePerColumn);
        m_taggedWidths.serialize(L"tagged_gridcols", *m_grid, archive);
        if ((m_style & kSorted) && m_header)
        {
            // These stand when the text has no sort elements: a state without "sortcol" keeps
            // column -1 and so ends up unsorted, not with the arrow it had.
            int column = -1;
            String name = "None";
            serializeSort(archive, column, name);
            ModelSortMode mode = ModelSortMode::None;
            modelSortModeFromName(name, mode);
            if (column >= 0)
                m_header->setSortIndicator(column, headerSortFromMode(mode));
            else if (const int shown = sortedColumn(); shown >= 0)
                // No sort: the arrow goes from whichever column shows one.
                m_header->setSortIndicator(shown, UlvoWxHeaderSortNone);
        }
        m_grid->updateLayout();
    }
    catch (const std::exception&)
    {
    }
}

// Models take no add request: owners add through their own connection to the button.
void GenericModelEditor::add()
{
    endEdit();
}

void GenericModelEditor::remove()
{
    // Commits first, so an open in-place edit is not left on a row about to go. Without
    // kRemoveThroughModel this is all that happens, and the owner does the removal.
    endEdit();
    if ((m_style & kRemoveThroughModel) == 0 || !m_grid->model())
        return;
    // The selection is translated to the root model before the removal. In a sorted view the first
    // row on screen may be, say, row 5 of the source, and row 5 is the one to remove.
    Model* source = m_grid->model()->rootModel();
    source->removeSelection(m_grid->selectionForModel(source));
}

void GenericModelEditor::moveUp()
{
    moveBy(-1);
}

void GenericModelEditor::moveDown()
{
    moveBy(1);
}

// Shared by Up (-1) and Down (1). Under kNoMoves it still commits the open edit, but leaves the
// rows to the owner.
void GenericModelEditor::moveBy(int direction)
{
    endEdit();
    if ((m_style & kNoMoves) || !m_grid->model())
        return;
    m_grid->model()->moveRows(m_grid->selection(), direction);
    // The current cell goes along with the moved rows: from row 4, Up takes it to row 3 in the
    // same column.
    m_grid->moveCurrent(0, direction);
}

ModelSelection& GenericModelEditor::selection()
{
    return m_grid->selection();
}

ModelSelection& GenericModelEditor::rootSelection()
{
    return m_grid->rootSelection();
}

// Does nothing before `create`, when there is no grid yet.
void GenericModelEditor::endEdit()
{
    if (m_grid)
        m_grid->closeEditor(CloseEditorAction::Commit);
}

void GenericModelEditor::endEditOnReturn()
{
    if (m_grid)
        m_grid->commitEditorOnReturn();
}

void GenericModelEditor::setSelection(const ModelSelection& selection)
{
    m_grid->setSelection(selection);
}

void GenericModelEditor::clearSelection()
{
    m_grid->setSelection(ModelSelection());
}

// saveState makes the same capture itself, so no call is needed ahead of it.
void GenericModelEditor::captureTaggedColumns()
{
    m_taggedWidths.capture(*m_grid);
}

void GenericModelEditor::applyTaggedColumns()
{
    m_taggedWidths.apply(*m_grid);
}

} // namespace ulvo::gui::wx
