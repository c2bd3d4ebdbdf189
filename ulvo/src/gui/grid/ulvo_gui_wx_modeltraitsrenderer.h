#pragma once
// Draws the cells of an element model through its column table: a column's draw function when it
// has one, otherwise the column's icon (when it shows one) and text. Bound to its model by a
// guarded pointer; once the model is gone cells are drawn as plain text.
#include "ulvo_gui_wx_abstractgrid.h"
#include "ulvo_gui_wx_bitmapgridcellrenderer.h"
#include "ulvo_icon.h"
#include "ulvo_model.h"

#include <algorithm>

namespace ulvo
{

// What a column's draw function is handed.
struct FieldTraitsDrawParams
{
    Model& model;
    ModelIndex index;
    gui::wx::GridCellRenderInfo& state;
    gui::wx::IGridCellRenderer& renderer;
};

namespace gui::wx
{
// Makes a column at least as wide as its title plus 20 scaled pixels; a wider one stays.
void widenColumnToTitle(AbstractGrid& grid, int column, const String& title);
// The icon a cell shows: the selected icon (role 11) of a selected cell when there is one, else
// role 10; empty for anything that is neither an icon nor a bitmap.
Icon traitsCellIcon(const Variant& selectedIcon, const Variant& icon, bool selected);
} // namespace gui::wx

// M is the element model: it answers traits(), isValid() and element().
template<class M>
class ModelTraitsRenderer : public gui::wx::AbstractBitmapGridCellRenderer
{
public:
    explicit ModelTraitsRenderer(M& model, int size = 0)
        : AbstractBitmapGridCellRenderer(size), m_model(&model)
    {
    }

    int bestWidth(gui::wx::GridCellRenderInfo& info) override
    {
        const int text = m_policy.bestWidth(info);
        const M* model = m_model.get();
        if (!model)
            return text + bitmapSpace;
        const wxBitmap bitmap = cellIcon(*model, info).getBitmap(&info.grid);
        return text + std::max(bitmapSpace, bitmap.IsOk() ? static_cast<int>(bitmap.GetLogicalWidth()) : 0);
    }

    void draw(gui::wx::GridCellRenderInfo& info, wxDC& dc, const wxRect& cell) override
    {
        M* model = m_model.get();
        if (!model)
        {
            AbstractBitmapGridCellRenderer::draw(info, dc, cell);
            return;
        }
        const ModelIndex index = modelIndex(*model, info);
        if (model->isValid(index))
        {
            const auto* column = model->traits().column(index.column());
            if (column && column->drawFunction)
            {
                FieldTraitsDrawParams params{*model, index, info, *this};
                if (column->drawFunction(model->element(index.row()), params))
                    return;
            }
        }
        drawDefault(info);
    }

    void drawDefault(gui::wx::GridCellRenderInfo& info) override
    {
        prepare(info);
        const M* model = m_model.get();
        const auto* column = model ? model->traits().column(modelIndex(*model, info).column()) : nullptr;
        if (column && column->showsIcon)
            drawIconAndText(info, cellIcon(*model, info));
        else
        {
            // The policy keeps the picture of the cell drawn last: a column without icons
            // would show the icon of the column before it.
            m_policy.bitmap = wxNullBitmap;
            drawParts(info,
                      gui::wx::kCellPartMargins | gui::wx::kCellPartBackground | gui::wx::kCellPartText);
        }
    }

private:
    // The grid's cell in this renderer's model.
    static ModelIndex modelIndex(const M& model, const gui::wx::GridCellRenderInfo& info)
    {
        const ModelIndex index = info.index();
        const Model* shown = info.grid.model();
        return shown ? shown->mapToModel(index, &model) : index;
    }

    static gui::wx::Icon cellIcon(const M& model, const gui::wx::GridCellRenderInfo& info)
    {
        const ModelIndex index = modelIndex(model, info);
        if (!model.isValid(index))
            return gui::wx::Icon();
        const auto* column = model.traits().column(index.column());
        if (!column || !column->showsIcon)
            return gui::wx::Icon();
        const auto& element = model.element(index.row());
        return gui::wx::traitsCellIcon(model.traits().data(element, index, RoleSelectedIcon),
                                       model.traits().data(element, index, RoleIcon),
                                       (info.state & gui::wx::kCellSelected) != 0);
    }

    GuardedPtr<M> m_model;
};

} // namespace ulvo
