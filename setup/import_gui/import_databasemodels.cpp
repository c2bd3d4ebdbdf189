/*
 * Turns the networks, frames and signals of a database into grid rows with texts and a check box.
 * A small column adapter for each element type gives the differing field functions one shape, and
 * CanDatabaseFields builds the columns from it. CanDatabaseModel installs those fields as its
 * traits and turns a click on a check box into setSelected on the element, then tells the dialog
 * through its callback.
 */
#include "import_databasemodels.h"

#include <memory>

namespace ryn
{

namespace
{

// The adapters share one set of signatures so that the templates below can call them alike; an
// argument that a kind has no use for is left unnamed.
struct NetworkColumns
{
    static int count() { return kNetworkFieldCount; }
    static ulvo::String header(CanGridWording wording, int column)
    {
        return networkFieldHeader(wording, column);
    }
    static ulvo::String text(const sdb::Network& network, int column, ulvo::CanIdStyle)
    {
        return networkFieldText(network, column);
    }
    static ulvo::Variant check(const sdb::Network& network) { return ulvo::Variant(network.checkState()); }
};

struct FrameColumns
{
    static int count() { return kFrameFieldCount; }
    static ulvo::String header(CanGridWording wording, int column)
    {
        return frameFieldHeader(wording, column);
    }
    static ulvo::String text(const sdb::Frame& frame, int column, ulvo::CanIdStyle style)
    {
        return frameFieldText(frame, column, style);
    }
    static ulvo::Variant check(const sdb::Frame& frame) { return ulvo::Variant(frame.checkState()); }
};

struct SignalColumns
{
    static int count() { return kSignalFieldCount; }
    static ulvo::String header(CanGridWording, int column) { return signalFieldHeader(column); }
    static ulvo::String text(const sdb::Signal& signal, int column, ulvo::CanIdStyle)
    {
        return signalFieldText(signal, column);
    }
    // A signal is either selected or not, so its state comes from a bool, while networks and
    // frames report a checkState.
    static ulvo::Variant check(const sdb::Signal& signal) { return ulvo::Variant(signal.selected()); }
};

// Left undefined on purpose of the lookup: an element type without a specialization fails to
// compile.
template<typename Element>
struct ColumnsOf;
template<>
struct ColumnsOf<sdb::Network> : NetworkColumns
{
};
template<>
struct ColumnsOf<sdb::Frame> : FrameColumns
{
};
template<>
struct ColumnsOf<sdb::Signal> : SignalColumns
{
};

} // namespace

template<typename Element>
CanDatabaseFields<Element>::CanDatabaseFields(CanGridWording wording)
    : m_canIdStyle(std::make_shared<ulvo::CanIdStyle>(0))
{
    using Columns = ColumnsOf<Element>;
    for (int index = 0; index < Columns::count(); ++index)
    {
        auto& column = this->addColumn(Columns::header(wording, index));
        // Captures the shared style pointer, not `this`. The model's constructor copies these
        // traits from a temporary, and a captured `this` would point to that temporary after its
        // end.
        column.textFunction = [index, style = m_canIdStyle](Element* const& element)
        { return Columns::text(*element, index, *style); };
        // Only the first column gets the check box, which matches the column test in setData.
        if (index != 0)
            continue;
        column.extraFlags = ulvo::ItemCheckable;
        column.bindValue(ulvo::RoleCheckState,
                         [](Element* const& element) { return Columns::check(*element); });
    }
}

template<typename Element>
ulvo::String CanDatabaseFields<Element>::getDisplayText(Element* const& element, int column) const
{
    return ColumnsOf<Element>::text(*element, column, *m_canIdStyle);
}

// Writes through the shared pointer, so the text functions of copied traits see the new style too.
// It notifies nobody; the caller must refresh the rows.
template<typename Element>
void CanDatabaseFields<Element>::setCanIdStyle(ulvo::CanIdStyle style)
{
    *m_canIdStyle = style;
}

template<typename Element>
CanDatabaseModel<Element>::CanDatabaseModel(CanGridWording wording)
{
    this->traits() = CanDatabaseFields<Element>(wording);
}

// The context is kept as a bare pointer and must stay valid for as long as ticks can change.
template<typename Element>
void CanDatabaseModel<Element>::setChangeCallback(ChangeCallback callback, void* context)
{
    m_callback = callback;
    m_context = context;
}

// Handles a check state in column 0 of a valid row and leaves the rest to the base model. The
// element is changed first, because the callback reads the new states to refresh the grids and the
// OK button.
template<typename Element>
bool CanDatabaseModel<Element>::setData(const ulvo::ModelIndex& index, int role, const ulvo::Variant& value)
{
    if (role != ulvo::RoleCheckState || index.column() != 0 || !this->isValid(index))
        return ulvo::DequeModel<Element*, CanDatabaseFields<Element>>::setData(index, role, value);
    this->element(index.row())->setSelected(value.toBool());
    if (m_callback)
        m_callback(m_context);
    this->notifyChanged(ulvo::ModelSelection(index));
    return true;
}

template<typename Element>
ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer> CanDatabaseModel<Element>::renderer()
{
    return ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer>(
        new ulvo::ModelTraitsRenderer<CanDatabaseModel>(*this));
}

// The member definitions are visible only here, so each element type needs its instantiation in
// this place, matching the extern declarations in the header. A further type also needs a
// ColumnsOf specialization.
template class CanDatabaseFields<sdb::Network>;
template class CanDatabaseFields<sdb::Frame>;
template class CanDatabaseFields<sdb::Signal>;
template class CanDatabaseModel<sdb::Network>;
template class CanDatabaseModel<sdb::Frame>;
template class CanDatabaseModel<sdb::Signal>;

} // namespace ryn
