#pragma once
// The value of one cell for the field editors: a getter and a setter bound to a shared row, so
// that a row removed while its editor is open stays valid until the editor goes.
#include <functional>
#include <memory>

namespace ryn
{

template<class T>
class CellValue
{
public:
    CellValue(std::function<T()> getter, std::function<void(const T&)> setter)
        : m_getter(std::move(getter)), m_setter(std::move(setter))
    {
    }

    T value() const { return m_getter(); }
    void setValueIfChanged(const T& value)
    {
        if (!(m_getter() == value))
            m_setter(value);
    }

    template<class Row, class Get, class Set>
    static std::shared_ptr<CellValue> of(const std::shared_ptr<Row>& row, Get get, Set set)
    {
        return std::make_shared<CellValue>([row, get] { return static_cast<T>(get(*row)); },
                                           [row, set](const T& value) { set(*row, value); });
    }

private:
    std::function<T()> m_getter;
    std::function<void(const T&)> m_setter;
};

} // namespace ryn
