#include "views_channelnamesort.h"

#include "ulvo_model.h"
#include "ulvo_modelrowsort.h"

#include <string>

namespace ryn
{

void ChannelNameSortPolicy::sort(ulvo::Model* source, ulvo::ModelRowMap& rows, int column,
                                 ulvo::ModelSortMode mode)
{
    if (mode != ulvo::ModelSortMode::Ascending && mode != ulvo::ModelSortMode::Descending)
        return;
    // The sorting view hands over its source and the source's row numbers.
    ulvo::sortRowMapByFoldedTexts(
        rows, mode == ulvo::ModelSortMode::Descending,
        [&](ulvo::ModelRowMap::value_type row)
        {
            return source ? ulvo::foldCaseForCompare(source->text(source->index(row, column), ulvo::RoleText))
                          : std::wstring();
        });
}

} // namespace ryn
