/*
 * Shows the project's layer sets in a combo box and the current set's layers in a grid, with
 * buttons and a context menu that edit both. The combo's model is the list of sets and the grid's
 * model is the layer list inside the current set, so a change of set means rebinding the grid
 * through bindGrid and unbindGrid. Commands change the project's layers and then select the
 * affected row, while project events bring the panel back in line with changes made elsewhere.
 * Column 0 is drawn by the panel itself, and the same geometry serves drawing, hit testing and
 * column widths.
 */
#include "tools_layerspanel.h"

#include "tools_layeroffsetdialog.h"
#include "tools_newlayerdialog.h"

#include "project_appproject.h"

#include "ulvo_gridaxisauto.h"
#include "ulvo_gui_wx_attachheaderview.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_buttonlayout.h"
#include "ulvo_gui_wx_celldrawing.h"
#include "ulvo_gui_wx_columnfit.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_modelcombobox.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_stringarg.h"

#include <wx/app.h>
#include <wx/renderer.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/wrapsizer.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace
{

struct LayersPanelButtonSpec
{
    const wchar_t* icon;
    const wchar_t* tip;
};

// Indexed by command value, since buildStrip casts its loop counter to Command. A row moved here
// without its enumerator would put the wrong icon and tip on a button.
constexpr LayersPanelButtonSpec kLayersPanelButtons[LayersPanel::CommandCount] = {
    {L"open-add.png", L"New Layer Set"},  {L"open-replace.png", L"Delete Current Layer Set"},
    {L"rename.png", L"Rename Layer Set"}, {L"plus.png", L"New Layer"},
    {L"cross.png", L"Delete Layer"},      {L"copy.png", L"Clone Layer"},
    {L"arrow-up.png", L"Move Layer Up"},  {L"arrow-down.png", L"Move Layer Down"},
};

// Null when there is no application object or it has no top window.
wxWindow* layersPanelPromptParent()
{
    return wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
}

// Either kind of offset counts; the comparison is with exact zero, the value that clearing writes.
bool layerHasOffset(const ryn::Layer& layer)
{
    return layer.getUserTimeOffset() != 0 || layer.getUserDistanceOffset() != 0.0;
}

// The themed frame's margins would push the last button onto a second row at the panel's usual
// width: the room of the dark theme's plain frame keeps all eight in one row in either theme.
wxSize compactSize(const ulvo::gui::wx::Button& button)
{
    ulvo::gui::wx::ButtonBestSizeInput input;
    input.hasImageData = true;
    input.imageSize = button.GetBitmap().GetLogicalSize();
    input.plainFrame = true;
    return ulvo::gui::wx::buttonBestSize(input);
}

} // namespace

// Hands cell drawing back to the panel, which knows the layers and their icons. The panel also
// reads margins from this renderer's policy by casting m_renderer, so the grid must not be given
// another renderer type without changing those casts.
class LayersPanel::Renderer : public ulvo::gui::wx::BasicGridCellRenderer
{
public:
    explicit Renderer(LayersPanel& panel) : m_panel(panel) {}
    void draw(ulvo::gui::wx::GridCellRenderInfo& info, wxDC&, const wxRect&) override
    {
        m_panel.drawCell(info);
    }

private:
    LayersPanel& m_panel;
};

LayersPanel::LayersPanel(wxWindow* parent) : AppPanel(parent)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    // Has to come before the connections at the end of the constructor, because it creates
    // m_combo.
    buildStrip(column);
    m_grid = new ulvo::gui::wx::ModelGrid(this, wxVSCROLL | wxHSCROLL | wxBORDER_NONE);
    m_grid->setVariableAxis(new ulvo::gui::GridAxisAutoVariable());
    m_renderer = new Renderer(*this);
    m_grid->setCellRenderer(m_renderer);
    m_grid->applyRendererRowHeight();
    m_grid->enableEllipsis();
    ulvo::gui::wx::AttachHeaderView(*m_grid);
    // Bound to the viewport, not the grid, because its client width is what the columns share.
    // Skip lets the viewport's own size handling run as well.
    m_grid->viewport()->Bind(wxEVT_SIZE,
                             [this](wxSizeEvent& event)
                             {
                                 event.Skip();
                                 fitColumnsToTexts();
                             });
    column->Add(m_grid, 1, wxEXPAND | wxTOP, ulvo::gui::wx::StandardSpacing());
    SetSizer(column);
    SetMinSize(wxSize(100, 100));
    // The wrapped buttons learn their rows while the column lays them out, too late to get their
    // height from it: the default layout after this one gives it.
    Bind(wxEVT_SIZE,
         [this](wxSizeEvent& event)
         {
             Layout();
             event.Skip();
         });
    m_grid->cellMouseDown.connect(this,
                                  [this](ulvo::gui::wx::GridCellEvent& event) { onCellMouseDown(event); });
    m_grid->cellDoubleClicked.connect(this, [this](ulvo::gui::wx::GridCellEvent& event)
                                      { onCellDoubleClick(event); });
    m_combo->indexChanged.connect(this, [this](ulvo::ModelIndex) { onLayerSetChosen(); });
}

LayersPanel::~LayersPanel()
{
    if (AppProject* bound = project())
        bound->removeEventHandler(this);
    // Disconnected before the model is cleared, so that a changed index cannot call
    // onLayerSetChosen on a panel being destroyed. The combo and grid are child windows and still
    // exist here, as wxWidgets deletes children in the base class destructor.
    m_combo->indexChanged.disconnectReceiver(this);
    unbindGrid();
    m_combo->setModel(nullptr);
}

void LayersPanel::buildStrip(wxSizer* column)
{
    auto* strip = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticBitmap(this, wxID_ANY, ulvo::gui::wx::ThemedPngIcon(L"layers.png").getBitmap(this)),
             0, wxALIGN_CENTRE_VERTICAL | wxALL, 2);
    m_combo = new ulvo::gui::wx::ModelComboBox(this, wxCB_READONLY);
    m_combo->SetToolTip(ulvo::translate(L"Selected Layer Set"));
    top->Add(m_combo, 1, wxALIGN_CENTRE_VERTICAL | wxALL, 2);
    // A narrow dock wraps the buttons instead of cutting the last ones off.
    auto* buttons = new wxWrapSizer(wxHORIZONTAL);
    for (int command = 0; command < CommandCount; ++command)
    {
        auto* button = new ulvo::gui::wx::Button(
            this, ulvo::gui::wx::ThemedPngIcon(kLayersPanelButtons[command].icon), ulvo::String());
        button->SetToolTip(ulvo::translate(kLayersPanelButtons[command].tip));
        button->SetMinSize(compactSize(*button));
        // The counter is captured by value; by reference, the buttons would refer to a variable
        // that is gone after the loop.
        button->clicked.connect(this, [this, command] { run(static_cast<Command>(command)); });
        buttons->Add(button, 0, wxALIGN_CENTRE_VERTICAL | wxALL, 2);
        m_buttons[command] = button;
    }
    strip->Add(top, 0, wxEXPAND);
    strip->Add(buttons, 0, wxEXPAND);
    column->Add(strip, 0, wxEXPAND | wxALL, 2);
}

void LayersPanel::setProject(AppProject* newProject)
{
    // Must run before the base class takes the new project, after which project() no longer gives
    // the old one.
    if (AppProject* old = project())
        old->removeEventHandler(this);
    AppPanel::setProject(newProject);
    // Both views let go of the old project's models before new ones are set, and they stay empty
    // when there is no new project.
    unbindGrid();
    m_combo->setModel(nullptr);
    ryn::Layers* bound = layers();
    if (!bound)
        return;
    m_combo->setModel(&bound->getLayerSetModel());
    // The combo is put on the current set before the grid is bound; should it report the change,
    // onLayerSetChosen only picks the set that is current already.
    selectCurrentSetInCombo();
    newProject->addEventHandler(this);
    bindGrid();
}

// Finds the row by the set's address, so two sets with the same name are told apart. Without a
// match the combo keeps its selection.
void LayersPanel::selectCurrentSetInCombo()
{
    ryn::Layers* bound = layers();
    if (!bound)
        return;
    ryn::LayerSetListModel& sets = bound->getLayerSetModel();
    for (int row = 0; row < sets.count(); ++row)
        if (sets.element(row).get() == bound->getCurrentSet())
        {
            m_combo->setSelection(sets.index(row, 0, ulvo::ModelIndex::invalid));
            return;
        }
}

void LayersPanel::followCurrentSet()
{
    ryn::LayerSet* set = currentSet();
    // The grid's model shows which set it was bound to. If that is still the current one, the
    // event needs no rebinding.
    if (!set || m_grid->model() == &set->layers())
        return;
    selectCurrentSetInCombo();
    bindGrid();
}

void LayersPanel::serialize(ulvo::Archive& archive)
{
    serializeCommon(archive);
}

// Null only while no project is bound, so a non-null currentSet or selectedLayer also means that
// layers() may be dereferenced.
ryn::Layers* LayersPanel::layers() const
{
    AppProject* bound = project();
    return bound != nullptr ? &bound->getLayers() : nullptr;
}

ryn::LayerSet* LayersPanel::currentSet() const
{
    ryn::Layers* bound = layers();
    return bound != nullptr ? bound->getCurrentSet() : nullptr;
}

// Returns a plain pointer to a layer the set holds, meant for use at once. The row is checked
// against the list because a selection can outlast the rows it was made on.
ryn::Layer* LayersPanel::selectedLayer() const
{
    ryn::LayerSet* set = currentSet();
    if (!set)
        return nullptr;
    const ulvo::ModelIndex first = m_grid->selection().first();
    if (!first.isValid() || first.row() >= set->layers().count())
        return nullptr;
    return set->layers().element(first.row()).get();
}

void LayersPanel::bindGrid()
{
    // Releases the previous list first, so that binding the same set twice does not leave two
    // connections for each signal.
    unbindGrid();
    ryn::LayerSet* set = currentSet();
    if (!set)
        return;
    ryn::LayerListModel& shown = set->layers();
    m_grid->setModel(&shown);
    // Names and offsets change with the rows and with every offset.
    shown.rowsInsertedSignal().connect(this,
                                       [this](const ulvo::ModelIndex&, int, int) { fitColumnsToTexts(); });
    shown.rowsRemovedSignal().connect(this,
                                      [this](const ulvo::ModelIndex&, int, int) { fitColumnsToTexts(); });
    shown.changedSignal().connect(this, [this](const ulvo::ModelSelection&, const ulvo::Model*)
                                  { fitColumnsToTexts(); });
    fitColumnsToTexts();
}

void LayersPanel::unbindGrid()
{
    // The grid's model is the only record of which list was connected, so the signals go first;
    // once the model is cleared, the old list could no longer be found and would keep calling this
    // panel.
    if (ulvo::Model* shown = m_grid->model())
    {
        shown->rowsInsertedSignal().disconnectReceiver(this);
        shown->rowsRemovedSignal().disconnectReceiver(this);
        shown->changedSignal().disconnectReceiver(this);
    }
    m_grid->setModel(nullptr);
}

// The offsets keep the room their texts need; short of room the layer names give way, shortened
// and shown whole in their tool tips.
void LayersPanel::fitColumnsToTexts()
{
    const ulvo::Model* shown = m_grid->model();
    // A model without columns ends here, as needs[0] below takes at least one for granted.
    if (!shown || shown->columnCount() == 0)
        return;
    const float margins =
        static_cast<float>(2 * static_cast<const Renderer&>(*m_renderer).policy().horizontalMargin);
    std::vector<float> needs = ulvo::gui::wx::columnTextWidths(*m_grid, *shown);
    // Each column needs its text plus a margin on both sides: with a margin of 4, a text 50 wide
    // needs 58.
    for (float& need : needs)
        need += margins;
    // Only column 0 has the swatch and check box in front of its text, so only it gets the extra
    // indent.
    needs[0] += static_cast<float>(textIndent());
    const float header = static_cast<float>(m_grid->GetTextExtent(shown->columnHeaderText(0)).x) + margins;
    ulvo::gui::wx::shareColumnsByNeeds(*m_grid, std::move(needs),
                                       static_cast<float>(m_grid->viewport()->GetClientSize().x), 0, header);
}

void LayersPanel::selectRow(int row)
{
    ryn::LayerSet* set = currentSet();
    // Rows outside the list are ignored, so callers may pass count - 1 even for an empty list.
    if (!set || row < 0 || row >= set->layers().count())
        return;
    const ulvo::ModelIndex index = set->layers().index(row, 0, ulvo::ModelIndex::invalid);
    m_grid->setSelection(ulvo::ModelSelection(index));
    m_grid->scrollToIndex(index);
}

void LayersPanel::run(Command command)
{
    switch (command)
    {
    case NewLayerSet:
        return newLayerSet();
    case DeleteLayerSet:
        return deleteLayerSet();
    case RenameLayerSet:
        return renameLayerSet();
    case NewLayer:
        return newLayer();
    case DeleteLayer:
        return deleteLayer();
    case CloneLayer:
        return cloneLayer();
    case MoveLayerUp:
        return moveLayer(-1);
    case MoveLayerDown:
        return moveLayer(1);
    case CommandCount:
        return;
    }
}

void LayersPanel::onLayerSetChosen()
{
    ryn::Layers* bound = layers();
    if (!bound)
        return;
    const ulvo::ModelIndex chosen = m_combo->currentIndex();
    ryn::LayerSetListModel& sets = bound->getLayerSetModel();
    // The combo may still report a row that the list no longer has.
    if (!chosen.isValid() || chosen.row() >= sets.count())
        return;
    // Selecting refreshes the active layers only when the set differs.
    bound->selectLayerSet(sets.element(chosen.row()).get());
    bindGrid();
}

void LayersPanel::newLayerSet()
{
    ryn::Layers* bound = layers();
    if (!bound)
        return;
    // The number is the count before adding: with two sets present, the proposal carries 2.
    const ulvo::String proposed = ulvo::String(ulvo::translate(L"Layer Set %0"))
                                      .arg(std::to_wstring(bound->getLayerSetModel().count()));
    const ulvo::String name = ulvo::gui::wx::msgbox::AppGetTextFromUser(
        ulvo::translate(L"New layer set name"), proposed, ulvo::gui::wx::Icon(), layersPanelPromptParent(),
        ulvo::translate(L"New Layer Set"));
    if (name.empty())
        return;
    // The grid is not rebound here; that happens in onLayerSetChosen when the combo reports its
    // new index, or in followCurrentSet on a project event.
    const int row = bound->addLayerSet(name);
    m_combo->setSelection(bound->getLayerSetModel().index(row, 0, ulvo::ModelIndex::invalid));
}

void LayersPanel::renameLayerSet()
{
    ryn::LayerSet* set = currentSet();
    if (!set)
        return;
    const ulvo::String name = ulvo::gui::wx::msgbox::AppGetTextFromUser(
        ulvo::translate(L"Enter layer set name"), set->name(), ulvo::gui::wx::Icon(),
        layersPanelPromptParent(), ulvo::translate(L"Rename Layer Set"));
    if (name.empty())
        return;
    set->setName(name);
    layers()->getLayerSetModel().notifyAllChanged();
    // The box keeps the text it showed until its row is chosen again.
    m_combo->setSelection(m_combo->currentIndex());
}

void LayersPanel::deleteLayerSet()
{
    ryn::Layers* bound = layers();
    const ulvo::ModelIndex row = m_combo->currentIndex();
    if (!bound || !row.isValid())
        return;
    const int answer = ulvo::gui::wx::msgbox::AppMessageBox(ulvo::translate(L"Delete the current layer set?"),
                                                            wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this);
    // wxYES is a message box result and wxID_YES a dialog button id; they are different numbers,
    // and either one counts as consent.
    if (answer != wxYES && answer != wxID_YES)
        return;
    // The grid's model lives inside the set about to be removed, so the grid and the signal
    // connections must let go of it first.
    unbindGrid();
    const int deleted = row.row();
    bound->removeLayerSet(deleted);
    ryn::LayerSetListModel& sets = bound->getLayerSetModel();
    // Prefers the set before the deleted one: deleting row 2 of four gives row 1, while deleting
    // row 0 gives -1, which is raised to 0.
    const int next = std::clamp(deleted - 1, 0, sets.count() - 1);
    // The set that becomes current is chosen here, not by the layers' own rule.
    bound->selectLayerSet(sets.element(next).get());
    bound->refresh();
    m_combo->setSelection(sets.index(next, 0, ulvo::ModelIndex::invalid));
    bindGrid();
}

void LayersPanel::newLayer()
{
    ryn::Layers* bound = layers();
    AppProject* owner = project();
    if (!bound || !currentSet())
        return;
    // The new layer starts from the selected layer's log and lap, else from the main log, else
    // from the project's first log. In the last two cases lap stays -1, and without any log no
    // layer is made.
    ryn::LogFile* file = nullptr;
    int lap = -1;
    if (ryn::Layer* selected = selectedLayer())
    {
        file = selected->getLogFile();
        lap = selected->getLapIndex();
    }
    else if (ryn::LogFile* main = bound->getMainLogFile())
        file = main;
    else if (owner->logFileCount() > 0)
        file = owner->logFileAt(0);
    if (!file)
        return;
    // The dialog works on this layer by reference before it belongs to any set. If the dialog is
    // not accepted, the layer is simply released and the project never sees it.
    ryn::LayerPtr layer(new ryn::Layer(file, lap));
    auto* dialog = new NewLayerDialog(layersPanelPromptParent(), *owner, *layer);
    const bool accepted = dialog->ShowModal() == wxID_OK;
    dialog->Destroy();
    // The modal dialog runs its own event loop, so the current set is looked up again rather than
    // relied on from before.
    if (!accepted || !currentSet())
        return;
    bound->appendLayer(layer);
    selectRow(currentSet()->layers().count() - 1);
}

void LayersPanel::cloneLayer()
{
    ryn::Layer* selected = selectedLayer();
    if (!selected)
        return;
    // The copy goes to the end of the set, not next to its source, which is why the last row is
    // selected.
    layers()->appendLayer(ryn::LayerPtr(new ryn::Layer(*selected)));
    selectRow(currentSet()->layers().count() - 1);
}

void LayersPanel::deleteLayer()
{
    ryn::Layer* selected = selectedLayer();
    if (!selected)
        return;
    layers()->removeLayerObject(ryn::LayerPtr(selected));
}

void LayersPanel::moveLayer(int step)
{
    ryn::Layer* selected = selectedLayer();
    if (!selected)
        return;
    // Read before the move, because moving rows may change what the grid has selected.
    const int row = m_grid->selection().first().row();
    const int last = currentSet()->layers().count() - 1;
    const int target = row + step;
    // Moving the first layer up gives target -1 and moving the last one down gives last + 1; both
    // do nothing.
    if (target < 0 || target > last)
        return;
    layers()->moveLayer(ryn::LayerPtr(selected), step);
    // The selection follows the layer, so pressing the button again moves the same layer one step
    // further.
    selectRow(target);
}

void LayersPanel::setOffset()
{
    if (ryn::Layer* selected = selectedLayer())
        showLayerOffsetDialog(layersPanelPromptParent(), project(), selected);
}

void LayersPanel::clearOffsetOf(ryn::Layer* layer)
{
    // Accepts null, so clearOffset can pass on an empty selection. Layers already at zero are
    // skipped, so no pointless change is set on them.
    if (layer && layerHasOffset(*layer))
        layer->setUserOffset(0, 0.0);
}

void LayersPanel::clearOffset()
{
    clearOffsetOf(selectedLayer());
}

void LayersPanel::clearAllOffsets()
{
    ryn::LayerSet* set = currentSet();
    if (!set)
        return;
    // Covers the layers of the current set alone, disabled ones included; other sets keep their
    // offsets.
    for (const ryn::LayerPtr& layer : set->layers().elements())
        clearOffsetOf(layer.get());
}

void LayersPanel::addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                                      wxContextMenuEvent* event)
{
    using ulvo::gui::wx::FindPngIcon;
    using ulvo::gui::wx::ThemedPngIcon;
    const bool hasSet = currentSet() != nullptr;
    // A selected layer implies a current set, since selectedLayer starts from it. The items are
    // chosen when the menu is built, but each action looks up its set or layer again when it runs.
    const bool hasLayer = selectedLayer() != nullptr;
    if (hasSet)
        menu.Append(ulvo::translate(L"Add Layer..."), ulvo::translate(L"Add a new layer."),
                    FindPngIcon(ulvo::String(L"icon_add_png")), [this] { newLayer(); });
    if (hasLayer)
    {
        menu.Append(ulvo::translate(L"Clone Layer"), ulvo::translate(L"Clone selected layer."),
                    FindPngIcon(ulvo::String(L"icon_copy_png")), [this] { cloneLayer(); });
        menu.Append(ulvo::translate(L"Remove Layer"), ulvo::translate(L"Remove selected layer."),
                    FindPngIcon(ulvo::String(L"icon_delete2_png")), [this] { deleteLayer(); });
    }
    if (hasSet)
        menu.AppendSeparator();
    if (hasLayer)
    {
        menu.Append(ulvo::translate(L"Set Offset"),
                    ulvo::translate(L"Offset this layer relative to others by time/distance."),
                    FindPngIcon(ulvo::String(L"icon_offset_png")), [this] { setOffset(); });
        menu.Append(ulvo::translate(L"Clear Offset"), ulvo::translate(L"Clear offset for this layer."),
                    ThemedPngIcon(ulvo::String(L"zero-clear.png")), [this] { clearOffset(); });
    }
    if (hasSet || hasLayer)
    {
        menu.Append(ulvo::translate(L"Clear All Offsets"),
                    ulvo::translate(L"Clear all offsets for this layer set."),
                    ThemedPngIcon(ulvo::String(L"zero-clear.png")), [this] { clearAllOffsets(); });
        menu.AppendSeparator();
    }
    AppPanel::addContextMenuItems(menu, style, event);
}

// Reading a project replaces its sets after the panel was bound: only the new layers tell.
void LayersPanel::handleEvent(const ryn::events::LayersChanged&)
{
    followCurrentSet();
}

void LayersPanel::handleEvent(const ryn::events::OffsetsChanged&)
{
    // The offsets live in the layers while the grid watches the list, so the list has to announce
    // its rows as changed.
    if (ryn::LayerSet* set = currentSet())
        set->layers().notifyAllChanged();
}

int LayersPanel::swatchSize() const
{
    const int dpi = GetDPI().y > 0 ? GetDPI().y : 96;
    // Scales 16 pixels by a whole percentage: 96 dpi gives 100 and 16 pixels, 120 dpi gives 125
    // and 20, 144 dpi gives 150 and 24. Fractions are cut off, so 110 dpi gives 114 and 18.
    return 16 * (dpi * 100 / 96) / 100;
}

int LayersPanel::textIndent() const
{
    const int margin = static_cast<const Renderer&>(*m_renderer).policy().horizontalMargin;
    // An empty cell at 0,0 makes the box position relative to the cell's left edge. GetRight is
    // the last pixel inside the box, hence the + 1. With a swatch of 16, a margin of 4 and a box
    // 13 wide, the box covers 24 to 36 and the text starts at 41.
    return checkBoxRect(wxRect()).GetRight() + 1 + margin;
}

// Used by both drawCell and onCheckBox, so the area that reacts to a click is the box that is
// drawn. From the left come a margin, the swatch, another margin and then the box.
wxRect LayersPanel::checkBoxRect(const wxRect& cell) const
{
    const auto& policy = static_cast<const Renderer&>(*m_renderer).policy();
    const wxSize box = ulvo::gui::wx::checkBoxSize(const_cast<LayersPanel*>(this));
    const int left = cell.x + swatchSize() + 2 * policy.horizontalMargin;
    // Centred, then one pixel lower: a box 13 high in a cell 20 high starts 4 below the cell's
    // top.
    const int top = cell.y + (cell.height - box.y) / 2 + 1;
    return wxRect(left, top, box.x, box.y);
}

bool LayersPanel::onCheckBox(const ulvo::gui::wx::GridCellEvent& event) const
{
    // Column and row are tested first, so a click on the header or on empty space never asks for a
    // cell rectangle.
    return event.column == 0 && event.row >= 0 &&
           checkBoxRect(m_grid->cellRect(event.row, 0)).Contains(event.position);
}

void LayersPanel::onCellMouseDown(ulvo::gui::wx::GridCellEvent& event)
{
    ryn::LayerSet* set = currentSet();
    if (!set || !onCheckBox(event) || event.row >= set->layers().count())
        return;
    // The first press of a double click has already switched the layer; acting on the second as
    // well would switch it back.
    if (event.mouseEvent && event.mouseEvent->ButtonDClick())
        return;
    ryn::Layer* layer = set->layers().element(event.row).get();
    if (!layer)
        return;
    layer->setEnabled(!layer->isEnabled());
    set->layers().notifyIndexChanged(set->layers().index(event.row, 0, ulvo::ModelIndex::invalid),
                                     ulvo::RoleText, nullptr);
    // The enabled flag is set on the layer itself, so the list of active layers has to be rebuilt
    // to take it in.
    layers()->rebuildActiveLayers();
}

void LayersPanel::onCellDoubleClick(ulvo::gui::wx::GridCellEvent& event)
{
    // Quick clicks on the check box must not open the offset dialog. Elsewhere the dialog opens
    // for the selected layer, not for the row named in the event.
    if (onCheckBox(event))
        return;
    setOffset();
}

void LayersPanel::drawCell(ulvo::gui::wx::GridCellRenderInfo& info)
{
    auto& policy = static_cast<Renderer&>(*m_renderer).policy();
    policy.fetchText(info);
    policy.prepare(info);
    policy.shrinkByMargins(info);
    // The background goes first, as the swatch, check box and text are painted over it.
    policy.drawBackground(info);
    ryn::LayerSet* set = currentSet();
    // Other columns need nothing but their text. Column 0 without a current set keeps just its
    // background.
    if (info.column != 0 || !set)
    {
        if (info.column != 0)
            policy.drawCellText(info);
        return;
    }
    const int swatch = swatchSize();
    const ulvo::gui::wx::Icon icon = layers()->getLayerIcons(static_cast<unsigned>(info.row)).swatch;
    if (!icon.isEmpty())
    {
        wxBitmap picture = icon.getBitmap(this);
        // Only a picture of another width is rescaled, which spares the conversion to an image and
        // back on each repaint when the size already fits.
        if (picture.IsOk() && picture.GetWidth() != swatch)
        {
            wxImage scaled = picture.ConvertToImage().Rescale(swatch, swatch, wxIMAGE_QUALITY_HIGH);
            picture = wxBitmap(scaled);
        }
        if (picture.IsOk())
            info.dc.DrawBitmap(picture, info.contentRect.x, info.contentRect.y - 1, true);
    }
    const wxRect box = checkBoxRect(info.cellRect);
    const ryn::Layer* layer =
        info.row < set->layers().count() ? set->layers().element(info.row).get() : nullptr;
    int flags = 0;
    // A row without a layer is drawn as checked, like an enabled layer.
    if (layer == nullptr || layer->isEnabled())
        flags |= wxCONTROL_CHECKED;
    if (info.state & ulvo::gui::wx::kCellHot)
        flags |= wxCONTROL_CURRENT;
    wxRendererNative::Get().DrawCheckBox(m_grid->viewport(), info.dc, box, flags);
    const int textLeft = info.cellRect.x + textIndent();
    // The width is worked out before x moves, because GetRight depends on both. With x 4, width 92
    // and textLeft 41, the right end 96 stays put and the text gets 55; moving x first would push
    // the text past the cell's margin.
    info.contentRect.width = info.contentRect.GetRight() + 1 - textLeft;
    info.contentRect.x = textLeft;
    policy.drawCellText(info);
}
