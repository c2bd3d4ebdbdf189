/*
 * Caches the icons per layer index and redraws them through the installed painter when an index's
 * colour has moved. The painter is shared by the whole process and not owned here.
 */
#include "log_layers.h"

namespace ryn
{
namespace
{

const LayerIconPainter* g_painter = nullptr;

} // namespace

void setLayerIconPainter(const LayerIconPainter* painter)
{
    g_painter = painter;
}

const LayerIconPainter* layerIconPainter()
{
    return g_painter;
}

const LayerIcons& Layers::getLayerIcons(unsigned index)
{
    if (m_icons.size() <= index)
        m_icons.resize(static_cast<std::size_t>(index) + 1);
    const unsigned scale = g_painter ? g_painter->screenScale() : 100;
    // Covers all cached indices, not just the one asked for: a first request for index 3 draws 0
    // to 3 and creates their default colours on the way.
    for (unsigned k = 0; k < m_icons.size(); ++k)
    {
        LayerIcons& icons = m_icons[k];
        const Colour colour = getLayerColour(k).colour();
        // Without a painter the icon stays empty and the entry is not skipped, so a painter
        // installed later takes effect at the next request.
        if (!icons.numbered.isEmpty() && icons.colour == colour)
            continue;
        if (g_painter)
        {
            icons.swatch = g_painter->swatch(scale, colour);
            icons.numbered = g_painter->numbered(scale, k, colour);
        }
        icons.colour = colour;
    }
    return m_icons[index];
}

ulvo::gui::wx::Icon Layers::layerIcon(const Layer* layer)
{
    const int position = indexOfLayer(layer);
    return position < 0 ? ulvo::gui::wx::Icon() : getLayerIcons(static_cast<unsigned>(position)).numbered;
}

ulvo::gui::wx::Icon Layers::layerSwatch(const Layer* layer)
{
    const int position = indexOfLayer(layer);
    return position < 0 ? ulvo::gui::wx::Icon() : getLayerIcons(static_cast<unsigned>(position)).swatch;
}

ulvo::gui::wx::Icon Layers::genericLayerIcon()
{
    return g_painter ? g_painter->generic() : ulvo::gui::wx::Icon();
}

std::pair<unsigned, unsigned> Layers::iconSize(unsigned scale)
{
    // The division truncates: 150 % gives 24, 120 % gives 19.
    const unsigned side = layerIconSide(scale);
    return {side, side};
}

} // namespace ryn
