#pragma once
// The import dialogs' grids over a signal database: networks, frames and signals, each row
// ticked for import through the check box of its first column.
#include "can_signalfields.h"

#include "ulvo_elementmodel.h"
#include "ulvo_gui_wx_modeltraitsrenderer.h"

#include <memory>

namespace ryn
{

// The texts of one element kind's columns; the check state of the first column comes from the
// database each time it is asked for.
template<typename Element>
class CanDatabaseFields : public ulvo::ModelTraits<Element*>
{
public:
    explicit CanDatabaseFields(CanGridWording wording = CanGridWording::Dbc);
    ulvo::String getDisplayText(Element* const& element, int column) const override;
    // How frame identifiers show; copies of the traits share it.
    void setCanIdStyle(ulvo::CanIdStyle style);

private:
    std::shared_ptr<ulvo::CanIdStyle> m_canIdStyle;
};

// Rows point into the dialog's database and are never freed here. Only the check boxes change:
// ticking a network or frame ticks all it holds.
template<typename Element>
class CanDatabaseModel : public ulvo::DequeModel<Element*, CanDatabaseFields<Element>>
{
public:
    using ChangeCallback = void (*)(void* context);

    explicit CanDatabaseModel(CanGridWording wording);

    void setChangeCallback(ChangeCallback callback, void* context);
    bool setData(const ulvo::ModelIndex& index, int role, const ulvo::Variant& value) override;
    ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer> renderer();

private:
    ChangeCallback m_callback = nullptr;
    void* m_context = nullptr;
};

using CanNetworkModel = CanDatabaseModel<sdb::Network>;
using CanFrameModel = CanDatabaseModel<sdb::Frame>;
using CanSignalModel = CanDatabaseModel<sdb::Signal>;

extern template class CanDatabaseFields<sdb::Network>;
extern template class CanDatabaseFields<sdb::Frame>;
extern template class CanDatabaseFields<sdb::Signal>;
extern template class CanDatabaseModel<sdb::Network>;
extern template class CanDatabaseModel<sdb::Frame>;
extern template class CanDatabaseModel<sdb::Signal>;

} // namespace ryn
