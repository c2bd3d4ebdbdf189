/*
 * CalcMin has the component tree refresh its size limits before it reads the root's minimum;
 * RepositionChildren later gives the root the sizer's size and has it lay itself out. Without a
 * root the minimum is zero and nothing is placed.
 */
#include "dock_sizeradapter.h"

void DockWxSizerAdapter::setRoot(DockComponent* component)
{
    Clear(false);
    m_root = component;
}

wxSize DockWxSizerAdapter::CalcMin()
{
    wxSize minimum(0, 0);
    if (DockComponent* root = m_root.get())
    {
        root->updateSizeLimits();
        minimum = wxSize(root->horz().min, root->vert().min);
    }
    SetMinSize(minimum);
    return minimum;
}

void DockWxSizerAdapter::RepositionChildren(const wxSize&)
{
    // Tree coordinates are relative to the dock panel's host window, wherever the sizer sits.
    if (DockComponent* root = m_root.get())
    {
        const wxSize size = GetSize();
        root->setRect(0, 0, size.x, size.y, 0);
        root->layout();
    }
}

bool DockWxSizerAdapter::AreAnyItemsShown() const
{
    return true;
}
