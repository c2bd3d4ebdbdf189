#pragma once
// The columns of a row type: per column, the functions that read, write, edit and draw one field
// of a row. Element models answer their cells through these tables.
#include "ulvo_modelindex.h"
#include "ulvo_string.h"
#include "ulvo_variant.h"

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

class wxWindow;

namespace ulvo
{

// What an editor function receives (ulvo_modeleditor.h).
struct FieldTraitsEditorParams;
// Built by the grids for drawing requests; defined with them.
struct FieldTraitsDrawParams;

// Ends a sort by a row type whose traits give no display text.
[[noreturn]] void throwUnexpectedTraitsCall(const char* function);

template<class T>
struct FieldTraitsColumn
{
    using ValueRole = ulvo::ValueRole;
    using GetDataRoleFunction = std::function<Variant(const T&)>;
    using SetDataRoleFunction = std::function<bool(T&, const Variant&)>;
    using RoleValueFunction = std::function<bool(const T&, std::uint32_t&)>;
    using TextFunction = std::function<String(const T&)>;

    String title;
    String tooltip;
    // Initial width in pixels; -1 sizes the column to its title.
    int width = -1;
    String thirdText;
    // The column's persistent identity, answered for role 12.
    int tag = -1;
    // Added to the default flags when there is no flags function.
    ItemFlags extraFlags = 0;
    std::function<Variant(const T&)> valueFunction;
    TextFunction textFunction;
    TextFunction toolTipFunction;
    std::function<ItemFlags(const T&)> flagsFunction;
    std::map<int, TextFunction> textMap;
    // Asked first by data; an empty answer falls through to the data map.
    std::function<Variant(const T&, const ModelIndex&, int)> dataHook;
    // Asked first by setData; false falls through to the set-data map.
    std::function<bool(T&, const ModelIndex&, int, const Variant&)> setDataHook;
    // Header data of the column, for requests with row -1.
    std::function<Variant(int)> headerDataHook;
    std::map<int, GetDataRoleFunction> dataMap;
    std::map<int, SetDataRoleFunction> setDataMap;
    // Colours for roles 15 and 16.
    std::map<int, RoleValueFunction> roleValueMap;
    // -1 takes the traits' default alignment.
    int alignment = -1;
    bool showsIcon = false;
    std::function<wxWindow*(T&, const FieldTraitsEditorParams&)> editorFunction;
    std::function<bool(T&, FieldTraitsDrawParams&)> drawFunction;

    // Reads and writes the role through a getter and a setter; either may be empty.
    void bindValue(ValueRole role, GetDataRoleFunction getter, SetDataRoleFunction setter = {})
    {
        if (getter)
            dataMap[role] = std::move(getter);
        if (setter)
            setDataMap[role] = std::move(setter);
    }

    ItemFlags flagsOf(const T& element) const
    {
        return flagsFunction ? flagsFunction(element) : (extraFlags | ItemDefaultFlags);
    }
};

template<class T>
class FieldTraits
{
public:
    using Column = FieldTraitsColumn<T>;
    // Answers the background of greyed cells while the traits colour has a source.
    using ColourSource = std::function<bool(std::uint32_t&)>;

    virtual ~FieldTraits() = default;

    Column& addColumn(const String& title)
    {
        m_columns.emplace_back();
        m_columns.back().title = title;
        return m_columns.back();
    }
    std::vector<Column>& columns() { return m_columns; }
    const std::vector<Column>& columns() const { return m_columns; }
    std::size_t columnCount() const { return m_columns.size(); }
    // Null for a negative column or one past the table.
    const Column* column(int index) const
    {
        return index >= 0 && static_cast<std::size_t>(index) < m_columns.size()
                   ? &m_columns[static_cast<std::size_t>(index)]
                   : nullptr;
    }
    String columnTitle(int index) const
    {
        const Column* c = column(index);
        return c ? c->title : String();
    }

    int defaultAlignment() const { return m_defaultAlignment; }
    void setDefaultAlignment(int alignment) { m_defaultAlignment = alignment; }
    void setColour(ColourSource colour) { m_colour = std::move(colour); }

    // The columns' alignments and initial widths go to a grid; a column without a width is
    // widened to its title by the grid's own widenColumnToTitle, found through the grid's type.
    template<class Grid>
    void applyColumnWidths(Grid& grid) const
    {
        for (std::size_t i = 0; i < m_columns.size(); ++i)
        {
            const int alignment = m_columns[i].alignment;
            grid.setColAlignment(alignment == -1 ? m_defaultAlignment : alignment, static_cast<int>(i));
        }
        for (std::size_t i = 0; i < m_columns.size(); ++i)
        {
            const Column& c = m_columns[i];
            if (c.width >= 1)
                grid.setColWidth(static_cast<int>(i), static_cast<float>(c.width));
            else
                widenColumnToTitle(grid, static_cast<int>(i), c.title);
        }
    }

    String displayText(const T& element, const ModelIndex& index, int role) const
    {
        const Column* c = column(index.column());
        if (!c)
            return String();
        if (role == RoleText)
            return c->textFunction ? c->textFunction(element)
                                   : data(element, index, RoleDisplayValue).toString();
        if (role == RoleToolTip)
            return c->toolTipFunction ? c->toolTipFunction(element) : displayText(element, index, RoleText);
        const auto text = c->textMap.find(role);
        return text != c->textMap.end() && text->second ? text->second(element) : String();
    }

    Variant data(const T& element, const ModelIndex& index, int role) const
    {
        const Column* c = column(index.column());
        if (!c)
            return Variant();
        if (c->dataHook)
        {
            Variant hooked = c->dataHook(element, index, role);
            if (hooked.kind() != Variant::Kind::Empty)
                return hooked;
        }
        const auto getter = c->dataMap.find(role);
        if (getter != c->dataMap.end() && getter->second)
            return getter->second(element);
        return role == RoleColumnTag ? Variant(c->tag) : Variant();
    }

    bool setData(T& element, const ModelIndex& index, int role, const Variant& value) const
    {
        const Column* c = column(index.column());
        if (!c)
            return false;
        if (c->setDataHook && c->setDataHook(element, index, role, value))
            return true;
        const auto setter = c->setDataMap.find(role);
        return setter != c->setDataMap.end() && setter->second && setter->second(element, value);
    }

    bool roleValue(const T& element, const ModelIndex& index, int role, std::uint32_t& value) const
    {
        const Column* c = column(index.column());
        if (!c)
            return false;
        const auto function = c->roleValueMap.find(role);
        if (function != c->roleValueMap.end() && function->second)
            return function->second(element, value);
        if (role != RoleBackgroundColour || !m_colour || (c->flagsOf(element) & ItemGreyed) == 0)
            return false;
        std::uint32_t colour = 0;
        if (!m_colour(colour))
            return false;
        value = colour;
        return true;
    }

private:
    std::vector<Column> m_columns;
    int m_defaultAlignment = 0;
    ColourSource m_colour;
};

// Base of the traits classes of row types: the columns, and the text a sorted column compares.
template<class T>
class ModelTraits : public FieldTraits<T>
{
public:
    virtual String getDisplayText(const T&, int) const { throwUnexpectedTraitsCall("getDisplayText"); }
};

} // namespace ulvo
