#pragma once
// A row model shown through the columns of a page's traits: rows, insertions and removals come
// from the source unchanged, texts and editors from the traits' column table.
#include "ulvo_elementmodel.h"
#include "ulvo_modelproxytraits.h"

#include <type_traits>
#include <utility>

namespace ryn
{

template<class M, class Traits>
class SetupGridProxy : public ulvo::RandomAccessModelProxy<M, Traits>,
                       public ulvo::gui::wx::ModelEditorFactory
{
public:
    bool editsRootModel() const override { return false; }

    wxWindow* createEditor(wxWindow* parent, ulvo::Model& model, const ulvo::ModelIndex& index,
                           const ulvo::gui::wx::ModelEditorStyle& style, ulvo::ModelEditorHost* host) override
    {
        const ulvo::ModelIndex mine = &model == this ? index : model.mapToModel(index, this);
        if (!this->sourceModel() || !this->isValid(mine))
            return nullptr;
        const auto* column = this->traits().column(mine.column());
        if (!column || !column->editorFunction)
            return nullptr;
        auto row = this->elementFor(mine);
        return column->editorFunction(row,
                                      ulvo::FieldTraitsEditorParams::of(this, parent, mine, style, host));
    }

    // The element of a source row; empty past the rows or while unbound.
    auto elementAt(int row) const -> std::decay_t<decltype(std::declval<const M&>().element(0))>
    {
        if (!this->sourceModel() || row < 0 || row >= this->sourceModel()->count())
            return {};
        return this->sourceModel()->element(row);
    }

    // Every cell is read again.
    void refresh() { this->notifyAllChanged(); }
};

} // namespace ryn
