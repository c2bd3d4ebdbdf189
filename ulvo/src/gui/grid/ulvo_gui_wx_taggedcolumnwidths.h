#pragma once
// Column widths remembered by the column's tag (role 12 of the model's header) rather than by
// position, so that a saved layout still fits after columns were added, removed or reordered.
#include "ulvo_string.h"

#include <map>
#include <memory>

namespace ulvo
{

class Archive;
class SettingsProperty;

namespace gui::wx
{
class AbstractGrid;
class AbstractModelGrid;
} // namespace gui::wx

class TaggedGridColumnWidths
{
public:
    // -1 for a column without a tag, or when the grid shows no model.
    static int tagOf(gui::wx::AbstractGrid& grid, int column);

    void capture(gui::wx::AbstractGrid& grid);
    void captureColumn(gui::wx::AbstractGrid& grid, int column);
    void apply(gui::wx::AbstractGrid& grid) const;
    void applyColumn(gui::wx::AbstractGrid& grid, int column) const;

    // Saves nothing while no width is known; loading applies the widths read.
    void serialize(const String& elementName, gui::wx::AbstractGrid& grid, Archive& archive);
    // Texts that do not parse leave the grid as it was.
    void loadFromText(gui::wx::AbstractGrid& grid, const String& xml);
    // Empty when writing failed.
    String saveToText(gui::wx::AbstractGrid& grid);

    // The XML text of the grid's tagged widths under a settings key; the grid must outlive it.
    static std::shared_ptr<SettingsProperty> settings(const String& key, gui::wx::AbstractModelGrid* grid);

    const std::map<int, float>& widths() const { return m_widths; }

private:
    void parseWidths(const String& text);
    String widthsText() const;

    // Ascending by tag.
    std::map<int, float> m_widths;
};

} // namespace ulvo
