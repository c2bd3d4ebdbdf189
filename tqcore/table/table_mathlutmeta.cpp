/*
 * Adapts a maths lookup table to the MetaObject interface, so that its cells and its axis
 * breakpoints can be read and edited alike. MathLutMeta owns the table, and its axis objects work
 * on that same table through a pointer. A write checks the site, stores the number and then
 * announces the change. Announcements are held back while an update bracket is open, and each
 * object counts its own brackets, so a bracket on the table does not hold back its axes.
 */
#include "table_mathlutmeta.h"

#include "ulvo_stringarg.h"

namespace ryn
{

using ulvocom::Var;

double metaValueToDouble(const Var& value)
{
    return value.toDouble();
}

MathLutMetaAxis::MathLutMetaAxis(MathLookupTable* table, std::size_t dimension)
    : m_table(table), m_dimension(dimension)
{
    // Axes after the second keep an empty name.
    if (dimension == 0)
        m_name = ulvo::translate(L"X Axis");
    else if (dimension == 1)
        m_name = ulvo::translate(L"Y Axis");
}

MathLutMetaAxis::~MathLutMetaAxis() = default;

bool MathLutMetaAxis::hasDimension() const
{
    // An axis object can still be held after the table has lost that axis. It then reports no
    // values, and every site on it is invalid.
    return m_table && m_dimension < m_table->axisCount();
}

std::size_t MathLutMetaAxis::valueCount() const
{
    return hasDimension() ? m_table->axisLength(m_dimension) : 0;
}

bool MathLutMetaAxis::isValidSite(const MetaSite& site) const
{
    return site.count == 1 && site.at(0) < valueCount();
}

Var MathLutMetaAxis::getValue(const MetaSite& site, int* state)
{
    if (!isValidSite(site))
    {
        if (state)
            *state = kMetaStateInvalidSite;
        return Var();
    }
    if (state)
        *state = kMetaStateValid;
    return Var::fromDouble(m_table->axisValue(m_dimension, site.at(0)));
}

bool MathLutMetaAxis::setValue(const Var& value, const MetaSite& site, int)
{
    if (!isValidSite(site))
        return false;
    m_table->setAxisValue(m_dimension, site.at(0), metaValueToDouble(value));
    announce();
    return true;
}

void MathLutMetaAxis::realLimits(Var* minimum, Var* maximum, const MetaSite&, bool)
{
    // Both limits stay undefined values when the table has no such axis. Either pointer may be
    // null if only one limit is wanted.
    Var low;
    Var high;
    if (hasDimension())
    {
        low = Var::fromDouble(m_table->axisMinimum(m_dimension));
        high = Var::fromDouble(m_table->axisMaximum(m_dimension));
    }
    if (minimum)
        *minimum = low;
    if (maximum)
        *maximum = high;
}

void MathLutMetaAxis::announce()
{
    if (m_updates == 0)
        m_changed();
}

int MathLutMetaAxis::endUpdate()
{
    // An end without a begin is ignored and raises no signal. With two brackets open, the first
    // end returns 1 silently and the second returns 0 and signals once, whether or not a value
    // changed.
    if (m_updates == 0)
        return 0;
    if (--m_updates == 0)
        m_changed();
    return m_updates;
}

MathLutMeta::MathLutMeta() = default;

MathLutMeta::~MathLutMeta() = default;

MetaObject* MathLutMeta::axis(std::size_t dimension)
{
    return dimension < m_axes.size() ? m_axes[dimension].get() : nullptr;
}

bool MathLutMeta::isValidSite(const MetaSite& site) const
{
    // The site must name one position for each axis; an axis of length 0 makes every site invalid.
    if (site.count != m_table.axisCount())
        return false;
    for (std::size_t k = 0; k < site.count; ++k)
        if (site.at(k) >= m_table.axisLength(k))
            return false;
    return true;
}

namespace
{

// A site of null indexes reads them as 0.
const std::size_t* lutSiteIndexes(const MetaSite& site)
{
    // The table takes a bare pointer, so null is replaced by an array of zeros long enough for the
    // largest number of axes.
    static constexpr std::size_t zeros[MathLookupTable::kMaxAxes] = {};
    return site.indexes ? site.indexes : zeros;
}

} // namespace

Var MathLutMeta::getValue(const MetaSite& site, int* state)
{
    if (!isValidSite(site))
    {
        if (state)
            *state = kMetaStateInvalidSite;
        return Var();
    }
    if (state)
        *state = kMetaStateValid;
    return Var::fromDouble(m_table.cell(lutSiteIndexes(site), site.count));
}

bool MathLutMeta::setValue(const Var& value, const MetaSite& site, int)
{
    if (!isValidSite(site))
        return false;
    m_table.setCell(lutSiteIndexes(site), site.count, metaValueToDouble(value));
    announce();
    return true;
}

void MathLutMeta::realLimits(Var* minimum, Var* maximum, const MetaSite&, bool)
{
    if (minimum)
        *minimum = Var::fromDouble(m_table.minimum());
    if (maximum)
        *maximum = Var::fromDouble(m_table.maximum());
}

void MathLutMeta::announce()
{
    if (m_updates == 0)
        m_changed();
}

int MathLutMeta::endUpdate()
{
    if (m_updates == 0)
        return 0;
    if (--m_updates == 0)
        m_changed();
    return m_updates;
}

void MathLutMeta::setAxisCount(std::size_t count)
{
    // An unchanged count returns early, so listeners are not told of a change that did not happen.
    if (m_table.axisCount() == count)
        return;
    m_table.setAxisCount(count);
    rebuildAxes();
    announce();
}

void MathLutMeta::setAxisSize(std::size_t dimension, std::size_t count)
{
    if (m_table.axisLength(dimension) == count)
        return;
    m_table.setAxisLength(dimension, count);
    // The axis has its own listeners, which are told before those of the table.
    if (dimension < m_axes.size() && m_axes[dimension])
        m_axes[dimension]->announce();
    announce();
}

void MathLutMeta::assignTable(const MathLookupTable& table)
{
    // The shape is set before the contents, because breakpoints and cells are addressed by
    // positions that must already exist.
    m_table.setAxisCount(table.axisCount());
    for (std::size_t a = 0; a < table.axisCount(); ++a)
    {
        m_table.setAxisLength(a, table.axisLength(a));
        for (std::size_t i = 0; i < table.axisLength(a); ++i)
            m_table.setAxisValue(a, i, table.axisValue(a, i));
    }
    std::vector<std::size_t> indexes(table.axisCount(), 0);
    for (std::size_t cell = 0; cell < table.cellCount(); ++cell)
    {
        // Splits the running cell number into one position per axis, with axis 0 changing fastest.
        // For lengths 3 and 2, cell 4 gives 4 % 3 = 1 and then 4 / 3 = 1, so the position is (1,
        // 1).
        std::size_t rest = cell;
        for (std::size_t a = 0; a < indexes.size(); ++a)
        {
            indexes[a] = rest % table.axisLength(a);
            rest /= table.axisLength(a);
        }
        m_table.setCell(indexes.data(), indexes.size(), table.cell(indexes.data(), indexes.size()));
    }
    rebuildAxes();
    announce();
}

ulvo::RCPtr<MathLookupTable> MathLutMeta::copyTable() const
{
    return ulvo::RCPtr<MathLookupTable>(new MathLookupTable(m_table));
}

void MathLutMeta::rebuildAxes()
{
    // Shrinking releases this object's references to the surplus axes. Axis objects that remain
    // are kept and only announce a change, so pointers and connections to them stay valid; a new
    // one has no listeners to tell yet.
    m_axes.resize(m_table.axisCount());
    for (std::size_t d = 0; d < m_axes.size(); ++d)
    {
        if (!m_axes[d])
            m_axes[d] = new MathLutMetaAxis(&m_table, d);
        else
            m_axes[d]->announce();
    }
}

} // namespace ryn
