#pragma once
// A maths lookup table as the table editor sees it: the table's values as cells, and each of its
// axes as a one-dimensional object whose cells are the breakpoints.
#include "table_metaobject.h"

#include "maths_lookuptable.h"
#include "ulvo_refcount.h"

#include <vector>

namespace ryn
{

class MathLutMetaAxis : public MetaObject, public ulvo::RCObject
{
public:
    // The table belongs to the owning MathLutMeta, which outlives this object.
    MathLutMetaAxis(MathLookupTable* table, std::size_t dimension);
    ~MathLutMetaAxis() override;

    const ulvo::String& name() const override { return m_name; }
    std::size_t dimensionCount() const override { return 1; }
    std::size_t valueCount() const override;
    MetaObject* axis(std::size_t) override { return this; }
    Var getValue(const MetaSite& site, int* state) override;
    bool setValue(const Var& value, const MetaSite& site, int flags) override;
    void realLimits(Var* minimum, Var* maximum, const MetaSite& site, bool askedBefore) override;
    void beginUpdate() override { ++m_updates; }
    int endUpdate() override;
    ulvo::Signal<>& changeSignal() override { return m_changed; }

    // Announces a change unless a bracket is open.
    void announce();

private:
    bool hasDimension() const;
    bool isValidSite(const MetaSite& site) const;

    ulvo::Signal<> m_changed;
    MathLookupTable* m_table;
    std::size_t m_dimension;
    int m_updates = 0;
    ulvo::String m_name;
};

class MathLutMeta : public MetaObject
{
public:
    MathLutMeta();
    ~MathLutMeta() override;

    const ulvo::String& name() const override { return m_name; }
    std::size_t dimensionCount() const override { return m_table.axisCount(); }
    std::size_t valueCount() const override { return m_table.cellCount(); }
    MetaObject* axis(std::size_t dimension) override;
    Var getValue(const MetaSite& site, int* state) override;
    bool setValue(const Var& value, const MetaSite& site, int flags) override;
    // The table's current smallest and largest value; nothing declares limits for writes.
    void realLimits(Var* minimum, Var* maximum, const MetaSite& site, bool askedBefore) override;
    void beginUpdate() override { ++m_updates; }
    int endUpdate() override;
    ulvo::Signal<>& changeSignal() override { return m_changed; }

    void setAxisCount(std::size_t count);
    void setAxisSize(std::size_t dimension, std::size_t count);
    void assignTable(const MathLookupTable& table);
    ulvo::RCPtr<MathLookupTable> copyTable() const;
    const MathLookupTable& table() const { return m_table; }

    bool isValidSite(const MetaSite& site) const;

private:
    void rebuildAxes();
    void announce();

    ulvo::Signal<> m_changed;
    MathLookupTable m_table;
    int m_updates = 0;
    ulvo::String m_name;
    std::vector<ulvo::RCPtr<MathLutMetaAxis>> m_axes;
};

// A value as a double by its type code: floats widened, integers converted by their signedness.
double metaValueToDouble(const ulvocom::Var& value);

} // namespace ryn
