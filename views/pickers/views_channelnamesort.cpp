#include "views_channelnamesort.h"

#include "ulvo_model.h"
#include "ulvo_modelrowsort.h"

#include <deque>
#include <string>

namespace ryn
{

void ChannelNameSortPolicy::sort(ulvo::Model* source, ulvo::ModelRowMap& rows, int column,
                                 ulvo::ModelSortMode mode)
{
    if (mode != ulvo::ModelSortMode::Ascending && mode != ulvo::ModelSortMode::Descending)
        return;
    // The sorting view hands over its source and the source's row numbers.
    std::deque<std::wstring> texts;
    for (const ulvo::ModelRowMap::value_type row : rows)
        texts.push_back(
            source ? ulvo::foldCaseForCompare(source->text(source->index(row, column), ulvo::RoleText))
                   : std::wstring());
    const auto textAt = [&texts](ulvo::ModelRowMap::value_type position) -> const std::wstring&
    { return texts[static_cast<std::size_t>(position)]; };
    ulvo::ModelRowMap order(rows.blockSize());
    order.resize(rows.size());
    for (std::size_t position = 0; position < order.size(); ++position)
        order[position] = static_cast<ulvo::ModelRowMap::value_type>(position);
    if (mode == ulvo::ModelSortMode::Ascending)
        ulvo::stableSortRowMap(order, [&textAt](auto a, auto b) { return textAt(a) < textAt(b); });
    else
        ulvo::stableSortRowMap(order, [&textAt](auto a, auto b) { return textAt(b) < textAt(a); });
    for (std::size_t position = 0; position < order.size(); ++position)
        order[position] = rows[static_cast<std::size_t>(order[position])];
    rows.swap(order);
}

} // namespace ryn
