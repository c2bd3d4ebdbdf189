#pragma once
// The "Colour Palette" window: the project's palette as a grid of channel positions by layers,
// with its counts, files, clipboard, default colours, a brightness display against the graph
// background and the generator. With layers, each cell shows the colour its layer draws with, and
// the layer appearance panel sits beside the grid. It closes when its palette goes.
#include "palette_cellrenderer.h"

#include "log_layers.h"
#include "log_palette.h"

#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_dragdrop.h"
#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_modeleditor.h"

#include <memory>

namespace ulvo::gui::wx
{
class Button;
class CheckBox;
class Label;
class MenuPopup;
class ModelGrid;
class SpinBox;
} // namespace ulvo::gui::wx

namespace ryn
{

class LayerConfigPanel;
class PaletteGeneratorDialog;

class PaletteDialog : public ulvo::gui::wx::Dialog,
                      public ulvo::gui::wx::IDragSource,
                      public ulvo::gui::wx::IDragHandler,
                      public ulvo::gui::wx::ModelEditorFactory,
                      public IPaletteCellSource,
                      public ulvo::EventHandler<events::LayerConfigChanged>
{
public:
    PaletteDialog(wxWindow* parent, Palette& palette);
    ~PaletteDialog() override;

    void onLoad();
    void onSave();
    void onGenerate();
    void onShowBrightness();
    void onCountChanged();
    void onGridContextMenu(const ulvo::ModelIndex& index, const wxPoint& position);
    // The grid's menu for a cell, given the clipboard's text; its items run their commands.
    std::unique_ptr<ulvo::gui::wx::MenuPopup> contextMenu(const ulvo::ModelIndex& index,
                                                          const ulvo::String& clipboardText);

    // A failure is shown and changes neither the palette nor the file.
    void loadFile(const ulvo::String& path);
    void saveFile(const ulvo::String& path);
    void copyColour(const ulvo::ModelIndex& index);
    // Only a colour value ("#" and hexadecimal digits) is taken.
    void pasteColour(const ulvo::ModelIndex& index);
    void copyPalette();
    // Only a whole palette is taken; a text that fails part way changes nothing.
    void pastePalette();
    void rebindGrids();

    // Throws std::runtime_error "PaletteDialog: palette destroyed." once the palette is gone.
    Palette& palette() const;
    static ulvo::String readClipboardText();
    static void writeClipboardText(const ulvo::String& text);
    static ulvo::String fileFilter();
    // What the load and save commands ask the file dialog.
    ulvo::gui::wx::FileDialogSettings loadDialogSettings() const;
    ulvo::gui::wx::FileDialogSettings saveDialogSettings() const;
    const ulvo::String& lastPath() const { return m_lastPath; }

    // IPaletteCellSource
    ulvo::gui::wx::Colour cellColour(const ulvo::ModelIndex& index) override;
    bool showsBrightness() const override;

    // ModelEditorFactory
    wxWindow* createEditor(wxWindow* parent, ulvo::Model& model, const ulvo::ModelIndex& index,
                           const ulvo::gui::wx::ModelEditorStyle& style,
                           ulvo::ModelEditorHost* host) override;

    // IDragSource: the palette is no drag source.
    void dragDone(bool) override {}

    void handleEvent(const events::LayerConfigChanged&) override;

    ulvo::gui::wx::ModelGrid& grid() { return *m_grid; }
    ulvo::gui::wx::SpinBox& channelSpin() { return *m_channels; }
    // Null without layers.
    ulvo::gui::wx::SpinBox* layerSpin() { return m_layerSpin; }
    LayerConfigPanel* layerPanel() { return m_layerPanel; }
    ulvo::gui::wx::CheckBox& brightnessBox() { return *m_brightness; }
    PaletteGeneratorDialog* generator() { return m_generator.get(); }
    int defaultColumnWidth() const { return m_columnWidth; }
    int defaultRowHeight() const { return m_rowHeight; }

protected:
    // The close box destroys the dialog; OK and Escape only hide it.
    void onClose(wxCloseEvent& event) override;

private:
    void buildWindow(Palette& palette);
    void buildGrid(Palette& palette);
    void layoutWindow();
    void connectHandlers();
    void bindHelpIds();
    void endCellEdit();
    void showCounts();
    void refreshGrid();
    void reportFileError(const ulvo::String& message);
    Layers* layers() const;

    ulvo::GuardedPtr<Palette> m_palette;
    ulvo::gui::wx::ModelGrid* m_grid = nullptr;
    ulvo::gui::wx::Label* m_channelsLabel = nullptr;
    ulvo::gui::wx::SpinBox* m_channels = nullptr;
    ulvo::gui::wx::Label* m_layersLabel = nullptr;
    ulvo::gui::wx::SpinBox* m_layerSpin = nullptr;
    LayerConfigPanel* m_layerPanel = nullptr;
    ulvo::gui::wx::CheckBox* m_brightness = nullptr;
    ulvo::gui::wx::Button* m_load = nullptr;
    ulvo::gui::wx::Button* m_save = nullptr;
    ulvo::gui::wx::Button* m_generate = nullptr;
    ulvo::gui::wx::Button* m_ok = nullptr;
    ulvo::GuardedPtr<PaletteGeneratorDialog> m_generator;
    ulvo::String m_lastPath;
    int m_columnWidth = 0;
    int m_rowHeight = 0;
    int m_rowHeaderWidth = 0;
};

} // namespace ryn
