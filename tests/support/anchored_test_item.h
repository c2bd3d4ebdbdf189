#pragma once
// An item of an anchored layout with a fixed rectangle, a name and minimum sizes.
#include "ulvo_anchorlayout.h"

#include <string>

namespace ulvo::testing
{

class AnchoredTestItem : public IAnchorLayoutItem
{
public:
    AnchoredTestItem(std::string id, AnchorRect rect = {}) : m_id(std::move(id)), m_rect(rect), m_layout(this)
    {
    }

    AnchorLayout& anchorLayout() override { return m_layout; }
    AnchorRect rectIn(const AnchorRect&) override { return m_rect; }
    std::string identifier() const override { return m_id; }
    String displayName() const override { return fromUtf8(m_id.c_str()); }
    int minimumWidth() const override { return minWidth; }
    void setMinimumWidth(int width) override { minWidth = width; }
    int minimumHeight() const override { return minHeight; }
    void setMinimumHeight(int height) override { minHeight = height; }

    int minWidth = 0;
    int minHeight = 0;

private:
    std::string m_id;
    AnchorRect m_rect;
    AnchorLayout m_layout;
};

} // namespace ulvo::testing
