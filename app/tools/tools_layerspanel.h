#pragma once
// The dockable panel in which the user picks what the analysis views overlay: the project's layer
// sets in a combo box, the current set's layers in a grid with an enabled check box and a colour
// swatch per row, and the commands that add, clone, remove, reorder and offset layers. The layers
// themselves live in the project; the panel only drives them. One per process.
#include "workspace_apppanel.h"
#include "workspace_singleton.h"

#include "log_events.h"
#include "log_layers.h"

#include "ulvo_eventhandlers.h"
#include "ulvo_gui_wx_gridcellrenderer.h"

namespace ulvo::gui::wx
{
class Button;
class ModelComboBox;
class ModelGrid;
struct GridCellEvent;
} // namespace ulvo::gui::wx

class LayersPanel : public AppPanel,
                    public AppPanelSingletonMixin<LayersPanel>,
                    public ulvo::EventHandler<ryn::events::LayersChanged>,
                    public ulvo::EventHandler<ryn::events::OffsetsChanged>,
                    public ulvo::EventHandler<ryn::events::LapDataChanged>
{
public:
    // The strip's buttons, in their order.
    enum Command
    {
        NewLayerSet,
        DeleteLayerSet,
        RenameLayerSet,
        NewLayer,
        DeleteLayer,
        CloneLayer,
        MoveLayerUp,
        MoveLayerDown,
        CommandCount
    };

    explicit LayersPanel(wxWindow* parent);
    ~LayersPanel() override;

    void setProject(AppProject* project) override;
    void serialize(ulvo::Archive& archive) override;
    void addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                             wxContextMenuEvent* event) override;

    void handleEvent(const ryn::events::LayersChanged& event) override;
    void handleEvent(const ryn::events::OffsetsChanged& event) override;
    void handleEvent(const ryn::events::LapDataChanged& event) override;

    void run(Command command);
    void newLayerSet();
    void deleteLayerSet();
    void renameLayerSet();
    void newLayer();
    void deleteLayer();
    void cloneLayer();
    void moveLayer(int step);
    void setOffset();
    void clearOffset();
    void clearAllOffsets();
    // The layer set at the combo's row becomes current.
    void onLayerSetChosen();

    ryn::Layers* layers() const;
    ryn::LayerSet* currentSet() const;
    ryn::Layer* selectedLayer() const;
    // The check box of a column-0 cell, in the grid's content coordinates.
    wxRect checkBoxRect(const wxRect& cell) const;
    // Where column 0's text starts in its cell, after the swatch and the check box.
    int textIndent() const;
    int swatchSize() const;

    ulvo::gui::wx::ModelGrid* grid() const { return m_grid; }
    ulvo::gui::wx::ModelComboBox* combo() const { return m_combo; }
    ulvo::gui::wx::Button* button(Command command) const { return m_buttons[command]; }

    // How the grid's cells are drawn: the swatch, the check box and the text in column 0.
    void drawCell(ulvo::gui::wx::GridCellRenderInfo& info);

private:
    class Renderer;

    void buildStrip(wxSizer* column);
    void bindGrid();
    void unbindGrid();
    void selectCurrentSetInCombo();
    // Binds combo and grid again when the current set is no longer the one shown.
    void followCurrentSet();
    void fitColumnsToTexts();
    void selectRow(int row);
    void onCellMouseDown(ulvo::gui::wx::GridCellEvent& event);
    void onCellDoubleClick(ulvo::gui::wx::GridCellEvent& event);
    bool onCheckBox(const ulvo::gui::wx::GridCellEvent& event) const;
    void clearOffsetOf(ryn::Layer* layer);

    ulvo::gui::wx::ModelComboBox* m_combo = nullptr;
    ulvo::gui::wx::ModelGrid* m_grid = nullptr;
    ulvo::gui::wx::Button* m_buttons[CommandCount] = {};
    ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer> m_renderer;
};
