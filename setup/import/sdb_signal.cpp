/*
 * Passes a signal's selection upwards: deselecting lets the frame update its flag, selecting marks
 * an unselected frame and its network.
 */
#include "sdb_signal.h"

#include "sdb_network.h"

namespace sdb
{

void Signal::setSelected(bool selected)
{
    m_selected = selected;
    if (!selected)
    {
        m_owner->updateSelected();
        return;
    }
    if (!m_owner->selected())
    {
        m_owner->markSelected();
        if (m_owner->owner())
            m_owner->owner()->markSelected();
    }
}

} // namespace sdb
