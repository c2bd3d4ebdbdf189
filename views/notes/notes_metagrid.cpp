/*
 * Shows the notes metadata as a tree grid and sends edits back into NotesMetaModel. createEditor
 * picks an editor from the cell's column and the element's attributes; a ValueSetter or UnitSetter
 * then passes new values through setValue or setUnit, which emit changed if the model took them.
 * Painting runs through NotesMetaCellRenderer to drawNotesCell, which chooses between the text and
 * the weather renderer.
 */
#include "notes_metagrid.h"

#include "notes_weather.h"
#include "views_unitselector.h"

#include "ulvo_gui_wx_balloontip.h"
#include "ulvo_gui_wx_bitmapgridcellrenderer.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_gui_wx_validator.h"

#include <wx/wupdlock.h>

#include <algorithm>

namespace
{

// The grid draws every cell through its owner.
class NotesMetaCellRenderer : public ulvo::gui::wx::BasicGridCellRenderer
{
public:
    // The renderer is reference counted and may outlive the grid, hence the guarded pointer;
    // draw() then falls back to its own policy.
    explicit NotesMetaCellRenderer(NotesMetaGrid& grid) : m_grid(&grid) {}

    void draw(ulvo::gui::wx::GridCellRenderInfo& info, wxDC&, const wxRect&) override
    {
        if (NotesMetaGrid* grid = m_grid.get())
            grid->drawNotesCell(info);
        else
            m_policy.draw(info);
    }

private:
    ulvo::GuardedPtr<NotesMetaGrid> m_grid;
};

bool isWeatherElement(const ulvo::DomElement* element)
{
    return element != nullptr && element->attribute(L"enum") == L"WeatherConditions";
}

// Asks whether the attribute exists, not what it holds: a field with an empty unit still counts as
// one with a unit.
bool hasUnit(const ulvo::DomElement& element)
{
    bool found = false;
    element.attribute(L"unit", &found);
    return found;
}

} // namespace

ValueSetter::ValueSetter(NotesMetaGrid* grid, const ulvo::ModelIndex& index) : m_grid(grid), m_index(index) {}

// Runs on the editor's valueChanged. If the document has been replaced since, m_index is of an
// older generation and the model ignores the write.
void ValueSetter::operator()(const ulvo::String& text) const
{
    if (NotesMetaGrid* grid = m_grid.get())
        grid->onValueEdited(m_index, text);
}

UnitSetter::UnitSetter(NotesMetaGrid* grid, const ulvo::ModelIndex& index) : m_grid(grid), m_index(index) {}

void UnitSetter::operator()(const ulvo::units::UnitID& unit) const
{
    if (NotesMetaGrid* grid = m_grid.get())
        grid->onUnitEdited(m_index, unit);
}

NotesMetaGrid::NotesMetaGrid(wxWindow* parent) : TreeGrid(parent, wxVSCROLL | wxHSCROLL | wxBORDER_NONE)
{
    m_cellRenderer = new NotesMetaCellRenderer(*this);
    setCellRenderer(m_cellRenderer);
    m_weatherRenderer = new ulvo::gui::wx::AbstractBitmapGridCellRenderer(16);
    m_textRenderer = new ulvo::gui::wx::BasicGridCellRenderer;
    setModel(&m_model);
    expandSections();
    setGridLineWidth(1);
    setEditorFactory(this);
    // Typing on a selected cell starts editing it with that key, as in any grid.
    setEditFlags(editFlags() | ulvo::gui::wx::kEditOnTyping);
    // A replaced document must never receive what an editor of the old one commits.
    m_model.aboutToReplaceDocument.connect(this, [this] { closeEditor(ulvo::CloseEditorAction::Cancel); });
    columnResized.connect(this, [this](int column, int) { onColumnResized(column); });
    // fitValueColumn reads the sizes of columns 0 and 2, so these are set before it runs.
    setColWidth(0, static_cast<float>(nameColumnWidth()));
    setColWidth(2, kUnitWidth);
    fitValueColumn();
    setSelection(ulvo::ModelSelection(ulvo::ModelIndex(0, 0)));
}

NotesMetaGrid::~NotesMetaGrid()
{
    // The model is a member and the editor factory a later base of this object, so both are gone
    // before TreeGrid is destroyed; the grid must be detached from them here.
    closeEditor(ulvo::CloseEditorAction::Cancel);
    setEditorFactory(nullptr);
    setModel(nullptr);
}

void NotesMetaGrid::expandSections()
{
    expandAll(true);
}

void NotesMetaGrid::setNotesXml(const ulvo::String& text)
{
    m_loaded = m_model.loadXml(text);
    expandSections();
}

void NotesMetaGrid::notesXml(ulvo::String& out) const
{
    m_model.toXml(out);
}

void NotesMetaGrid::setUnitsModel(ulvo::units::UnitsModel* model)
{
    m_model.setUnitsModel(model);
    Refresh();
}

bool NotesMetaGrid::applyAutoFill()
{
    if (!m_model.applyAutoFill())
        return false;
    // m_tip turns null when the tip is gone, so another fill while it is showing opens no second
    // one. Filling does not emit changed, unlike setValue.
    if (!m_tip)
        m_tip = ulvo::gui::wx::BalloonTip::show(this, ulvo::translate(L"Items were populated with autofill"),
                                                ulvo::translate(L"Notes Modified"), wxPoint(0, 0));
    return true;
}

void NotesMetaGrid::storeAutoFill()
{
    m_model.storeAutoFill();
}

void NotesMetaGrid::setValue(const ulvo::ModelIndex& index, const ulvo::String& text)
{
    if (m_model.setValue(index, text))
        changed();
}

void NotesMetaGrid::setUnit(const ulvo::ModelIndex& index, const ulvo::units::UnitID& unit)
{
    if (m_model.setUnit(index, unit))
        changed();
}

// Returns null where a cell takes no editor: a stale index, a read-only cell, an enum other than
// the weather one, or column 2 of a field without a unit. The view may show another model on top
// of m_model, so the index is mapped first and only the mapped one is used.
wxWindow* NotesMetaGrid::createEditor(wxWindow* parent, ulvo::Model& model, const ulvo::ModelIndex& index,
                                      const ulvo::gui::wx::ModelEditorStyle& style,
                                      ulvo::ModelEditorHost* host)
{
    const ulvo::ModelIndex mine = &model == &m_model ? index : model.mapToModel(index, &m_model);
    ulvo::DomElement* element = m_model.elementAt(mine);
    if (element == nullptr || (m_model.flags(mine) & ulvo::ItemEditable) == 0)
        return nullptr;
    // The guard is tested before the host is touched, so an editor that finishes after the grid is
    // gone closes nothing.
    ulvo::GuardedPtr<NotesMetaGrid> self(this);
    const auto closeOnFinish = [self, host]
    {
        if (self && host != nullptr)
            host->closeEditor(ulvo::CloseEditorAction::Commit);
    };
    if (mine.column() == 1)
    {
        bool hasEnum = false;
        const ulvo::String& kind = element->attribute(L"enum", &hasEnum);
        if (!hasEnum)
        {
            auto* edit =
                new ulvo::gui::wx::TextEdit(parent, m_model.text(mine, ulvo::RoleText), wxBORDER_NONE);
            // Typing over a cell starts a new value, as in any grid.
            if (style.openedByTyping)
                edit->clearText();
            if (hasUnit(*element))
                edit->setValidator(ulvo::RCPtr<ulvo::gui::wx::Validator>(new ulvo::gui::wx::DoubleValidator));
            // Connected after clearText(), so emptying the cell for typing does not write an empty
            // value to the document.
            edit->valueChanged.connect(edit, ValueSetter(this, mine));
            edit->editingFinished.connect(edit, [closeOnFinish](const ulvo::String&) { closeOnFinish(); });
            return edit;
        }
        if (kind != L"WeatherConditions")
            return nullptr;
        auto* combo = new WeatherConditionsCombo(parent, m_model.text(mine, ulvo::RoleText),
                                                 wxBORDER_NONE | wxTE_PROCESS_ENTER);
        combo->valueChanged.connect(combo, ValueSetter(this, mine));
        combo->enterPressed.connect(combo, closeOnFinish);
        return combo;
    }
    if (mine.column() == 2 && hasUnit(*element))
    {
        auto* selector = new ryn::UnitSelector(
            parent, wxBORDER_NONE,
            ulvo::units::UnitID(element->attribute(L"unit"), element->attribute(L"quantity")));
        selector->unitChanged.connect(selector, UnitSetter(this, mine));
        return selector;
    }
    return nullptr;
}

ulvo::DomElement* NotesMetaGrid::elementOfCell(const ulvo::gui::wx::GridCellRenderInfo& info) const
{
    const ulvo::Model* shown = model();
    const ulvo::ModelIndex cell = info.index();
    return m_model.elementAt(shown != nullptr ? shown->mapToModel(cell, &m_model) : cell);
}

void NotesMetaGrid::drawNotesCell(ulvo::gui::wx::GridCellRenderInfo& info)
{
    const ulvo::DomElement* element = info.column == 1 ? elementOfCell(info) : nullptr;
    if (!isWeatherElement(element))
    {
        m_textRenderer->policy().draw(info);
        return;
    }
    // A value that matches no weather condition gives an empty bitmap; the cell still goes through
    // the weather renderer with its text.
    const WeatherCondition* weather = findWeatherCondition(element->attribute(L"value"));
    const wxBitmap picture = weather != nullptr ? weather->icon().getBitmap(this) : wxBitmap();
    m_weatherRenderer->minimumRowHeight = static_cast<int>(ulvo::gui::wx::ScaleForDpi(this, 16));
    m_weatherRenderer->bitmapSpace = static_cast<int>(ulvo::gui::wx::ScaleForDpi(this, 24));
    m_weatherRenderer->prepare(info);
    m_weatherRenderer->drawBitmapAndText(info, picture);
}

int NotesMetaGrid::nameColumnWidth()
{
    // Translated names may be longer than the usual width: they are never cut.
    int widest = 0;
    // Two levels are measured, sections and their fields, the latter with an indent of 10. Example
    // at 100 % scaling with a 16 pixel expander: a field name of 120 gives 130, and 16 + 16 more
    // makes 162. If the widest is 70, the sum is 102 and the column keeps 130.
    for (int row = 0; row < m_model.rowCount(); ++row)
    {
        const ulvo::ModelIndex section = m_model.index(row, 0);
        widest = std::max(widest, GetTextExtent(m_model.text(section, ulvo::RoleText)).x);
        for (int child = 0; child < m_model.rowCount(section); ++child)
            widest = std::max(
                widest, GetTextExtent(m_model.text(m_model.index(child, 0, section), ulvo::RoleText)).x +
                            static_cast<int>(ulvo::gui::wx::ScaleForDpi(this, 10)));
    }
    const int decoration = expanderSize().x + static_cast<int>(ulvo::gui::wx::ScaleForDpi(this, 16));
    return std::max(kNameWidth, widest + decoration);
}

void NotesMetaGrid::fitValueColumn()
{
    std::unique_ptr<wxWindowUpdateLocker> freeze;
    if (!IsFrozen())
        freeze = std::make_unique<wxWindowUpdateLocker>(this);
    // Example: a client width of 400 with 130 and 50 taken leaves 220. At 250 only 70 would be
    // left, so the column stays at 100 and the columns are wider than the window.
    const int client = GetClientSize().x;
    const int others = static_cast<int>(columnAxis()->itemSize(0) + columnAxis()->itemSize(2));
    setColWidth(1, static_cast<float>(std::max(kLeastValueWidth, client - others)));
    layoutHeaders();
}

void NotesMetaGrid::onColumnResized(int column)
{
    // With columns 0 to 2 this singles out the value column. Resizing it gives the rest to the
    // unit column: 400 - (130 + 200) = 70, but the least width of 32 if the value column is
    // dragged to 250. Fitting column 1 here instead would undo the user's drag.
    if (column != lastColumn() - 1)
    {
        fitValueColumn();
        return;
    }
    std::unique_ptr<wxWindowUpdateLocker> freeze;
    if (!IsFrozen())
        freeze = std::make_unique<wxWindowUpdateLocker>(this);
    const int client = GetClientSize().x;
    const int before = static_cast<int>(columnAxis()->itemSize(0) + columnAxis()->itemSize(1));
    setColWidth(lastColumn(), static_cast<float>(std::max(kLeastUnitWidth, client - before)));
    layoutHeaders();
}

void NotesMetaGrid::onSize(wxSizeEvent& event)
{
    TreeGrid::onSize(event);
    fitValueColumn();
}
