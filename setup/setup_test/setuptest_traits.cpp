/*
 * Defines the columns of the setup test grids: their titles, texts, flags and editors. Each text
 * goes through one function per grid kind, used by both the column's textFunction and
 * getDisplayText, so the two routes agree. The channel traits keep the value table and the editor
 * maker in a shared state that bind fills after construction. Until then their cells are empty and
 * open no editor.
 */
#include "setuptest_traits.h"

#include "setuptest_texts.h"

#include "ulvo_stringarg.h"
#include "ulvocom_dimensions.h"

namespace ryn
{

namespace
{

// Only a cell that opens an editor takes Return from the window's default button.
constexpr ulvo::ItemFlags kReadOnly = ulvo::ItemDefaultFlags & ~ulvo::ItemEditable;

ulvo::String parameterText(const ulvocom::Parameter* parameter, int column)
{
    if (!parameter)
        return {};
    if (column == 0)
        return parameter->displayName();
    ulvo::String text;
    if (column == 1)
        parameter->readText(text, ulvocom::Dimensions());
    return text;
}

// The row is its own marked channel, so its name carries its own activity mark. An unbound state
// or an empty row gives an empty text.
ulvo::String inputText(const SetupTestTraitsState& state, const LogChannelInfo::Ptr& row, int column)
{
    if (!row || !state.values)
        return {};
    if (column == 0)
        return setupTestNameText(*state.values, *row, row.get());
    if (column == 1)
        return setupTestRawValueText(*state.values, *row);
    return {};
}

// Name and raw value follow the source input, the engineering value the output itself. Without a
// source the name has no mark and both value columns are empty.
ulvo::String outputText(const SetupTestTraitsState& state, const LogChannelInfo::Ptr& row, int column)
{
    if (!row || !state.values)
        return {};
    const LogChannelInfo::Ptr source = setupTestSourceInput(*row);
    if (column == 0)
        return setupTestNameText(*state.values, *row, source.get());
    if (column == 1)
        return source ? setupTestRawValueText(*state.values, *source) : ulvo::String();
    if (column == 2)
        return setupTestOutputValueText(*state.values, *row);
    return {};
}

} // namespace

SetupTestChannelTraits::SetupTestChannelTraits()
{
    for (int column = 0; column < 2; ++column)
    {
        Column& added = addColumn(ulvo::translate(column == 0 ? L"Name" : L"Value"));
        // Captures only the column number, as parameters carry their own values and need no shared
        // state.
        added.textFunction = [column](const ulvocom::Parameter* const& row)
        { return parameterText(row, column); };
    }
}

ulvo::String SetupTestChannelTraits::getDisplayText(const ulvocom::Parameter* const& row, int column) const
{
    return parameterText(row, column);
}

SetupTestInputTraits::SetupTestInputTraits() : m_state(std::make_shared<SetupTestTraitsState>())
{
    for (int column = 0; column < 2; ++column)
    {
        Column& added = addColumn(ulvo::translate(column == 0 ? L"Name" : L"Value"));
        // Captures the shared state and not this, so the function stays valid in a copy of the
        // traits and sees what bind stores later.
        added.textFunction = [state = m_state, column](const LogChannelInfo::Ptr& row)
        { return inputText(*state, row, column); };
    }
    // Only the name column is made read-only; the value column keeps the default flags.
    columns()[0].flagsFunction = [](const LogChannelInfo::Ptr&) { return kReadOnly; };
    columns()[1].editorFunction = [state = m_state](LogChannelInfo::Ptr& row,
                                                    const ulvo::FieldTraitsEditorParams& params) -> wxWindow*
    { return row && state->editor ? state->editor(*row, params) : nullptr; };
}

// Writes into the state the column functions already hold, so the columns need no rebuilding. Only
// the address of the values is kept, so they must outlive the use of the columns.
void SetupTestInputTraits::bind(const ISetupTestValues& values, SetupTestEditorMaker editor)
{
    m_state->values = &values;
    m_state->editor = std::move(editor);
}

ulvo::String SetupTestInputTraits::getDisplayText(const LogChannelInfo::Ptr& row, int column) const
{
    return inputText(*m_state, row, column);
}

SetupTestOutputTraits::SetupTestOutputTraits() : m_state(std::make_shared<SetupTestTraitsState>())
{
    const wchar_t* titles[] = {L"Name", L"Input", L"Output"};
    for (int column = 0; column < 3; ++column)
    {
        Column& added = addColumn(ulvo::translate(titles[column]));
        added.textFunction = [state = m_state, column](const LogChannelInfo::Ptr& row)
        { return outputText(*state, row, column); };
        added.flagsFunction = [column](const LogChannelInfo::Ptr& row)
        {
            // Only the Input column of an output with a source can be edited. Without a source
            // there is no channel to store a typed value for.
            const bool edited = column == 1 && row && setupTestSourceInput(*row);
            return edited ? ulvo::ItemDefaultFlags : kReadOnly;
        };
    }
    // The typed value belongs to the input the output reads.
    columns()[1].editorFunction = [state = m_state](LogChannelInfo::Ptr& row,
                                                    const ulvo::FieldTraitsEditorParams& params) -> wxWindow*
    {
        const LogChannelInfo::Ptr source = row ? setupTestSourceInput(*row) : nullptr;
        return source && state->editor ? state->editor(*source, params) : nullptr;
    };
}

void SetupTestOutputTraits::bind(const ISetupTestValues& values, SetupTestEditorMaker editor)
{
    m_state->values = &values;
    m_state->editor = std::move(editor);
}

ulvo::String SetupTestOutputTraits::getDisplayText(const LogChannelInfo::Ptr& row, int column) const
{
    return outputText(*m_state, row, column);
}

} // namespace ryn
