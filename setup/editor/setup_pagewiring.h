#pragma once
// The slot objects that tie the grids of the KVT setup pages together: selections mirrored
// between a grid and its row-selector strip, multi-row selections passed on, and cell editors'
// values written into one row through the page's setter.
#include "ulvo_guarded.h"
#include "ulvo_modelselection.h"

#include <functional>
#include <utility>

namespace ulvo::gui::wx
{
class AbstractModelGrid;
}

namespace ryn
{

class SetupPage;

// The selection widened to whole rows, sorted and without duplicates.
ulvo::ModelSelection wholeRows(const ulvo::ModelSelection& selection);

// Sets the incoming selection, as whole rows, on the target grid when it differs.
class SelectRows
{
public:
    explicit SelectRows(ulvo::gui::wx::AbstractModelGrid* target);
    void operator()(const ulvo::ModelSelection& selection) const;

protected:
    ulvo::GuardedPtr<ulvo::gui::wx::AbstractModelGrid> m_target;
};

// As SelectRows, with the target's selection signals held back, so that nothing echoes.
class SelectRowsNoEmit : public SelectRows
{
public:
    using SelectRows::SelectRows;
    void operator()(const ulvo::ModelSelection& selection) const;
};

// As SelectRows, only for selections of two indexes or more.
class SelectMultiRows : public SelectRows
{
public:
    using SelectRows::SelectRows;
    void operator()(const ulvo::ModelSelection& selection) const;
};

// Writes each value an editor emits into one row through the page's setter, while the page
// lives.
template<class Page, class Value>
class RowSetter
{
public:
    using Setter = std::function<void(Page&, int, const Value&)>;

    RowSetter(Page* page, int row, Setter setter) : m_page(page), m_row(row), m_setter(std::move(setter)) {}

    void operator()(const Value& value) const
    {
        if (Page* page = m_page.get())
            m_setter(*page, m_row, value);
    }

    int row() const { return m_row; }

private:
    ulvo::GuardedPtr<Page> m_page;
    int m_row;
    Setter m_setter;
};

} // namespace ryn
