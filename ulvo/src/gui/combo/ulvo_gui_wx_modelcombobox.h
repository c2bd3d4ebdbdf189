#pragma once
// A combo box whose drop-down is a grid over an item model, so a choice can show several
// columns, icons and custom cells; the chosen row is a model index. Changes are announced once:
// `indexChanged`, then, while the box still exists, `valueChanged`.
#include "ulvo_guarded.h"
#include "ulvo_modelindex.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <wx/combo.h>

namespace ulvo
{
class Model;
}

namespace ulvo::gui::wx
{

class IGridCellRenderer;
class ModelGridComboPopup;
class ModelGridComboPopupBase;

class ModelComboBoxBase : public wxComboCtrl, public GuardedObject
{
public:
    ModelComboBoxBase(wxWindow* parent, long style);
    ~ModelComboBoxBase() override;

    void setModel(Model* model);
    Model* model() const;
    ModelIndex currentIndex() const;
    // The index, moved to the display column, becomes the only selected one; invalid clears.
    void setSelection(const ModelIndex& index);
    void setValue(const String& text);
    void selectText(const String& text);
    String currentText() const;
    void moveSelection(int delta);
    void selectNextWrapping();
    void setDisplayColumn(int column) { m_displayColumn = column; }
    int displayColumn() const { return m_displayColumn; }
    // The current row is then painted by the grid's renderer.
    void setRenderer(IGridCellRenderer* renderer);
    bool isReadOnly() const { return HasFlag(wxCB_READONLY); }
    ModelGridComboPopupBase* popupInterface() const { return m_popupInterface; }
    void paintFace(wxDC& dc);

    Signal1<const String&> valueChanged;
    Signal1<ModelIndex> indexChanged;
    Signal0 enterPressed;

protected:
    virtual void onSelectionChanged(const ModelIndex& index);
    void setPopupInterface(ModelGridComboPopupBase* popup) { m_popupInterface = popup; }
    void notifyIfChanged();

private:
    bool sameAsLast(const ModelIndex& index) const;
    bool outlineDrawn();
    void onText(wxCommandEvent& event);
    void onTextEnter(wxCommandEvent& event);
    void onMouseWheel(wxMouseEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void onPaint(wxPaintEvent& event);

    ModelGridComboPopupBase* m_popupInterface = nullptr;
    ModelIndex m_lastIndex;
    int m_displayColumn = 0;
    bool m_useRenderer = false;
};

class ModelComboBox : public ModelComboBoxBase
{
public:
    explicit ModelComboBox(wxWindow* parent, long style = 0);
    ~ModelComboBox() override;

    ModelGridComboPopup* popup() const { return m_popup; }
    bool SetFont(const wxFont& font) override;

private:
    ModelGridComboPopup* m_popup = nullptr;
};

} // namespace ulvo::gui::wx
