#pragma once
// The editor of one maths lookup table: its name, the breakpoint counts of its x and y axes and
// its values in the table grid. It edits its own copies; Apply hands the edited function out.
#include "tableedit_metamodelview.h"

#include "maths_luteditor.h"
#include "table_mathlutmeta.h"
#include "table_metamodel.h"
#include "ulvo_gui_wx_action.h"
#include "ulvo_gui_wx_dialog.h"

#include <array>
#include <memory>

class AxisHeaderWindow;
class MetaGrid;

namespace ulvo::gui::wx
{
class Button;
class CheckBox;
class TextEdit;
class UIntEdit;
} // namespace ulvo::gui::wx

class MathLutEditor : public MetaModelView
{
public:
    // Every axis has this many breakpoints at most.
    static constexpr unsigned kMaxAxisSize = 4096;

    explicit MathLutEditor(wxWindow* parent);
    ~MathLutEditor() override;

    void setFunction(const ryn::MathFunction& function, const ulvo::Uuid& libraryId);
    void apply();
    // Edited since it was loaded or last applied.
    bool isModified() const;
    const ryn::MathFunction& workingFunction() const { return m_function; }
    const ulvo::Uuid& libraryId() const { return m_libraryId; }
    MetaGrid& grid() { return *m_grid; }
    // Null while the table has no such axis.
    AxisHeaderWindow* xHeader() const;
    AxisHeaderWindow* yHeader() const;
    ryn::MathLutMeta& meta() { return m_meta; }
    ulvo::gui::wx::TextEdit& nameEdit() { return *m_name; }
    ulvo::gui::wx::UIntEdit& xSizeEdit() { return *m_xSize; }
    ulvo::gui::wx::UIntEdit& ySizeEdit() { return *m_ySize; }
    ulvo::gui::wx::CheckBox& yAxisBox() { return *m_yAxis; }

    // MetaModelView, forwarded to the grid.
    MetaSelection& selection() override;
    void setSelection(const MetaSelection& selection) override;
    void moveCurrent(int dx, int dy) override;
    void extendSelection(int dx, int dy) override;
    void clearWeights() override;
    void selectEdge(int dx, int dy) override;
    void extendToEdge(int dx, int dy) override;
    void selectRows() override;
    void selectColumns() override;
    MetaModelProxy* proxy() override;

    void copy() override;
    void paste() override;
    void selectAll() override;
    void selectNone() override;
    void interpolate();
    void smooth();
    void sparseFill();
    void popupContextMenu(wxContextMenuEvent& event) override;

    ulvo::Signal<const MathLutEditor&> applied;

private:
    void defineActions();
    void bindGrid();
    void unbindGrid();
    // The grid with selected cells: the table's, else the x header's, else the y header's.
    MetaGrid& activeGrid();
    MetaModelView& activeView();
    void onXSizeChanged();
    void onYSizeChanged();
    void onYAxisToggled();
    unsigned clampedSize(ulvo::gui::wx::UIntEdit& edit);
    // New breakpoints go on from the axis's last step, or count up from 0.
    void resizeAxis(std::size_t dimension, unsigned size);

    MetaModel m_model;
    ryn::MathLutMeta m_meta;
    ryn::MathFunction m_function;
    // The table as loaded or last applied.
    ulvo::RCPtr<ryn::MathLookupTable> m_savedTable;
    ulvo::Uuid m_libraryId;
    ulvo::gui::wx::TextEdit* m_name = nullptr;
    ulvo::gui::wx::UIntEdit* m_xSize = nullptr;
    ulvo::gui::wx::CheckBox* m_yAxis = nullptr;
    ulvo::gui::wx::UIntEdit* m_ySize = nullptr;
    MetaGrid* m_grid = nullptr;
    std::array<std::unique_ptr<ulvo::gui::wx::Action>, 7> m_actions;
};

// "Edit Lookup Table": the editor with Apply, OK and Cancel, as the maths manager opens it.
class MathLutEditorDialogImpl : public ulvo::gui::wx::Dialog, public MathLutEditorDialog
{
public:
    explicit MathLutEditorDialogImpl(wxWindow* parent);

    void load(const ryn::MathFunction& function, const ulvo::Uuid& libraryUuid) override;
    const ryn::MathFunction& function() const override;
    const ulvo::Uuid& libraryUuid() const override;
    void show() override;
    void accept() override;

    MathLutEditor& editor() { return *m_editor; }
    ulvo::gui::wx::Button& applyButton() { return *m_apply; }

protected:
    // Escape in the grid selects nothing (the editor's shortcut); in a text field it undoes the
    // typing; elsewhere it closes, asking about edits not applied.
    void onCharHook(wxKeyEvent& event) override;
    bool onEscape() override;
    void onClose(wxCloseEvent& event) override;

private:
    // wxID_SAVE, wxID_NO (discard) or wxID_CANCEL, for edits not applied.
    int askToSave();

    MathLutEditor* m_editor = nullptr;
    ulvo::gui::wx::Button* m_apply = nullptr;
};
