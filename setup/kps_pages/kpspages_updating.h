#pragma once
// Sets a page's updating flag for one refresh and gives it back its value afterwards, also when
// an exception passes.

namespace ryn
{

class UpdatingScope
{
public:
    explicit UpdatingScope(bool& flag) : m_flag(flag), m_before(flag) { flag = true; }
    ~UpdatingScope() { m_flag = m_before; }
    UpdatingScope(const UpdatingScope&) = delete;
    UpdatingScope& operator=(const UpdatingScope&) = delete;

private:
    bool& m_flag;
    bool m_before;
};

} // namespace ryn
