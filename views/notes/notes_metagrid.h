#pragma once
// The grid that shows and edits a log's notes metadata: the sections as expandable rows over
// name, value and unit columns, an in-place editor per kind of field (text, number, weather
// choice, unit), weather values drawn with their pictures, and columns kept fitted to the window.
#include "notes_metamodel.h"

#include "ulvo_gui_wx_treegrid.h"
#include "ulvo_modeleditor.h"
#include "ulvo_refcount.h"
#include "ulvo_signal.h"

namespace ulvo::gui::wx
{
class AbstractBitmapGridCellRenderer;
class BalloonTip;
class BasicGridCellRenderer;
class IGridCellRenderer;
} // namespace ulvo::gui::wx

class NotesMetaGrid;

// Carries an editor's text back into the grid; nothing once the grid is gone.
class ValueSetter
{
public:
    ValueSetter(NotesMetaGrid* grid, const ulvo::ModelIndex& index);
    void operator()(const ulvo::String& text) const;

private:
    ulvo::GuardedPtr<NotesMetaGrid> m_grid;
    ulvo::ModelIndex m_index;
};

// Carries a unit selector's unit back into the grid; nothing once the grid is gone.
class UnitSetter
{
public:
    UnitSetter(NotesMetaGrid* grid, const ulvo::ModelIndex& index);
    void operator()(const ulvo::units::UnitID& unit) const;

private:
    ulvo::GuardedPtr<NotesMetaGrid> m_grid;
    ulvo::ModelIndex m_index;
};

class NotesMetaGrid : public ulvo::gui::wx::TreeGrid, public ulvo::gui::wx::ModelEditorFactory
{
public:
    static constexpr int kNameWidth = 130;
    static constexpr int kUnitWidth = 50;
    static constexpr int kLeastValueWidth = 100;
    static constexpr int kLeastUnitWidth = 32;

    explicit NotesMetaGrid(wxWindow* parent);
    ~NotesMetaGrid() override;

    // An open editor closes uncommitted first; every section shows expanded afterwards.
    void setNotesXml(const ulvo::String& text);
    void notesXml(ulvo::String& out) const;
    // Whether the last setNotesXml read a notes document.
    bool lastLoadSucceeded() const { return m_loaded; }
    void setUnitsModel(ulvo::units::UnitsModel* model);
    // Shows the autofill tip when it filled anything, once while a tip is on screen.
    bool applyAutoFill();
    bool autofill() { return applyAutoFill(); }
    void storeAutoFill();
    // Emit `changed` when the document really changed.
    void setValue(const ulvo::ModelIndex& index, const ulvo::String& text);
    void setUnit(const ulvo::ModelIndex& index, const ulvo::units::UnitID& unit);
    void onValueEdited(const ulvo::ModelIndex& index, const ulvo::String& text) { setValue(index, text); }
    void onUnitEdited(const ulvo::ModelIndex& index, const ulvo::units::UnitID& unit)
    {
        setUnit(index, unit);
    }
    void onColumnResized(int column);
    void fitValueColumn();
    // The usual width, or more when a field's name would not fit.
    int nameColumnWidth();

    wxWindow* createEditor(wxWindow* parent, ulvo::Model& model, const ulvo::ModelIndex& index,
                           const ulvo::gui::wx::ModelEditorStyle& style,
                           ulvo::ModelEditorHost* host) override;
    // The weather picture before a weather cell's text; every other cell as text.
    void drawNotesCell(ulvo::gui::wx::GridCellRenderInfo& info);

    NotesMetaModel& metaModel() { return m_model; }
    ulvo::gui::wx::BalloonTip* autofillTip() const { return m_tip.get(); }

    ulvo::Signal0 changed;

protected:
    // The grid lays itself out first; then column 1 takes the new width.
    void onSize(wxSizeEvent& event) override;

private:
    void expandSections();
    ulvo::DomElement* elementOfCell(const ulvo::gui::wx::GridCellRenderInfo& info) const;

    NotesMetaModel m_model;
    ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer> m_cellRenderer;
    ulvo::RCPtr<ulvo::gui::wx::AbstractBitmapGridCellRenderer> m_weatherRenderer;
    ulvo::RCPtr<ulvo::gui::wx::BasicGridCellRenderer> m_textRenderer;
    ulvo::GuardedPtr<ulvo::gui::wx::BalloonTip> m_tip;
    bool m_loaded = true;
};
