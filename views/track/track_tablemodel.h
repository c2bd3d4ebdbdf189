#pragma once
// The track editor's tables: a deque of rows whose grid offers a row after the last one. Editing
// that row edits the pending row, or a default one when none is pending, which the commit appends.
#include "ulvo_elementmodel.h"
#include "ulvo_gui_wx_modeltraitsrenderer.h"
#include "ulvo_refcount.h"

namespace ryn
{

template<class T, class Traits>
class TrackTableModel : public ulvo::DequeModel<T, Traits>
{
public:
    wxWindow* createEditor(wxWindow* parent, ulvo::Model& model, const ulvo::ModelIndex& index,
                           const ulvo::gui::wx::ModelEditorStyle& style, ulvo::ModelEditorHost* host) override
    {
        const ulvo::ModelIndex mine = &model == this ? index : model.mapToModel(index, this);
        if (mine.row() != this->count())
            return ulvo::DequeModel<T, Traits>::createEditor(parent, model, index, style, host);
        const auto* column = this->traits().column(mine.column());
        if (!column || !column->editorFunction)
            return nullptr;
        // Kept as the pending row: the commit appends a copy of it before storing the value.
        if (!this->pendingElement())
            this->setPendingElement(T());
        return column->editorFunction(*this->pendingElement(), ulvo::FieldTraitsEditorParams::of(
                                                                   this, parent, mine, style, host, true));
    }

    // Draws the traits' texts; it follows the table by a guarded pointer.
    ulvo::RCPtr<ulvo::ModelTraitsRenderer<TrackTableModel>> createRenderer()
    {
        return ulvo::RCPtr<ulvo::ModelTraitsRenderer<TrackTableModel>>(
            new ulvo::ModelTraitsRenderer<TrackTableModel>(*this));
    }
};

} // namespace ryn
