#pragma once
// The list editor of the CAN pages: the grid editor whose Add and Remove buttons run the page's
// own operations.
#include "ulvo_gui_wx_genericmodeleditor.h"

#include <functional>

namespace ryn
{

class CanGridEditor : public ulvo::gui::wx::GenericModelEditor
{
public:
    std::function<void()> onAdd;
    std::function<void()> onRemove;

    void add() override;
    void remove() override;
};

} // namespace ryn
