/*
 * Supplies the texts that the list models show for layers and layer sets. Column functions and
 * getDisplayText share the same source of text, so both give the same answer, and a null row reads
 * as empty.
 */
#include "log_layerset.h"

#include "log_valuetexts.h"

#include "ulvo_fs_path.h"
#include "ulvo_stringarg.h"

namespace ryn
{

ulvo::String layerColumnTitle(int column)
{
    switch (column)
    {
    case 0:
        return ulvo::translate(L"Layer");
    case 1:
        return ulvo::translate(L"Offset");
    default:
        return ulvo::String();
    }
}

namespace
{

ulvo::String layerOffsetText(const Layer& layer)
{
    const double distance = layer.getUserDistanceOffset();
    // A distance other than exactly 0 hides the time offset, even if both are set; with a distance
    // of 0 the time is shown, zero included.
    if (distance != 0.0)
        return ulvo::String(ulvo::translate(L"%0 [m]").arg(distance));
    return formatLogTime(TimeValue(layer.getUserTimeOffset()), -1);
}

} // namespace

ulvo::String layerColumnText(const Layer& layer, int column)
{
    switch (column)
    {
    case 0:
    {
        ulvo::String text = layer.getName();
        // A layer whose file is gone shows its name alone, without the dash.
        if (LogFile* file = layer.getLogFile())
            text += L" - " + ulvo::fs::fileName(file->getFileName());
        return text;
    }
    case 1:
        return layerOffsetText(layer);
    default:
        return ulvo::String();
    }
}

LayerModelTraits::LayerModelTraits()
{
    // A further column needs this bound raised and a case in both layerColumnTitle and
    // layerColumnText. The column is captured by value because the function runs after the loop
    // has ended.
    for (int column = 0; column < 2; ++column)
        addColumn(layerColumnTitle(column)).textFunction = [column](const LayerPtr& layer)
        { return layer ? layerColumnText(*layer, column) : ulvo::String(); };
}

ulvo::String LayerModelTraits::getDisplayText(const LayerPtr& layer, int column) const
{
    return layer ? layerColumnText(*layer, column) : ulvo::String();
}

LayerSetModelTraits::LayerSetModelTraits()
{
    addColumn(ulvo::String()).textFunction = [](const LayerSetPtr& set)
    { return set ? set->name() : ulvo::String(); };
}

ulvo::String LayerSetModelTraits::getDisplayText(const LayerSetPtr& set, int) const
{
    return set ? set->name() : ulvo::String();
}

} // namespace ryn
