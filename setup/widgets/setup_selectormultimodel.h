#pragma once
// The rows of several lists of one object type shown one after another as one flat list: the
// model a selector steps through and completes over.
#include "log_channelinfo.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_model.h"
#include "ulvo_refcount.h"
#include "ulvo_scopedconnection.h"

#include <type_traits>
#include <utility>
#include <vector>

namespace ryn
{

template<class Part, class Object>
class SelectorMultiModel : public ulvo::Model
{
public:
    using Parts = std::vector<Part*>;
    using Target = std::remove_pointer_t<decltype(std::declval<const Object&>().get())>;

    // Views hear every old row removed and every new one inserted; a change of any part later
    // resets this model.
    void setParts(const Parts& parts)
    {
        const int before = rowCount();
        if (before > 0)
            emitRowsRemoved(ulvo::ModelIndex::invalid, 0, before - 1);
        m_connections.clear();
        m_parts = parts;
        for (Part* part : m_parts)
        {
            if (part)
                m_connections.push_back(part->changedSignal().connect(
                    this, [this](const ulvo::ModelSelection&, const ulvo::Model*) { reset(); }));
        }
        const int after = rowCount();
        if (after > 0)
            emitRowsInserted(ulvo::ModelIndex::invalid, 0, after - 1);
        reset();
    }

    const Parts& parts() const { return m_parts; }

    int rowCount(const ulvo::ModelIndex& = ulvo::ModelIndex::invalid) const override
    {
        int rows = 0;
        for (const Part* part : m_parts)
            rows += part ? part->rowCount() : 0;
        return rows;
    }

    int columnCount(const ulvo::ModelIndex& = ulvo::ModelIndex::invalid) const override
    {
        const Part* part = firstPart();
        return part ? part->columnCount() : 1;
    }

    ulvo::String columnHeaderText(int column,
                                  const ulvo::ModelIndex& = ulvo::ModelIndex::invalid) const override
    {
        const Part* part = firstPart();
        return part ? part->columnHeaderText(column) : ulvo::String();
    }

    bool isValid(const ulvo::ModelIndex& index) const override
    {
        return index.row() >= 0 && index.row() < rowCount();
    }

    ulvo::ModelIndex index(int row, int column,
                           const ulvo::ModelIndex& = ulvo::ModelIndex::invalid) const override
    {
        return ulvo::ModelIndex(row, column);
    }

    // The tool-tip role answers the object's own name; every other role the part's text.
    ulvo::String text(const ulvo::ModelIndex& index, int role) const override
    {
        const Located at = locate(index.row());
        if (!at.part)
            return ulvo::String();
        const Object& object = at.part->element(at.row);
        if (role == ulvo::RoleToolTip && object)
            return object->name;
        return at.part->text(ulvo::ModelIndex(at.row, index.column()), role);
    }

    ulvo::Variant data(const ulvo::ModelIndex& index, int role) const override
    {
        const Located at = locate(index.row());
        return at.part ? at.part->data(ulvo::ModelIndex(at.row, index.column()), role) : ulvo::Variant();
    }

    ulvo::ItemFlags flags(const ulvo::ModelIndex& index) const override
    {
        const Located at = locate(index.row());
        return at.part ? at.part->flags(ulvo::ModelIndex(at.row, index.column())) : 0;
    }

    // The first row holding this very object; invalid when no part holds it.
    ulvo::ModelIndex indexOf(const Target* object) const
    {
        if (!object)
            return ulvo::ModelIndex::invalid;
        int before = 0;
        for (const Part* part : m_parts)
        {
            if (!part)
                continue;
            for (int row = 0; row < part->count(); ++row)
            {
                if (part->element(row).get() == object)
                    return ulvo::ModelIndex(before + row, 0);
            }
            before += part->count();
        }
        return ulvo::ModelIndex::invalid;
    }

    Object objectAt(const ulvo::ModelIndex& index) const
    {
        const Located at = locate(index.row());
        return at.part ? at.part->element(at.row) : Object();
    }

private:
    struct Located
    {
        const Part* part = nullptr;
        int row = -1;
    };

    Located locate(int row) const
    {
        if (row < 0)
            return {};
        for (const Part* part : m_parts)
        {
            const int rows = part ? part->count() : 0;
            if (row < rows)
                return {part, row};
            row -= rows;
        }
        return {};
    }

    const Part* firstPart() const
    {
        for (const Part* part : m_parts)
        {
            if (part)
                return part;
        }
        return nullptr;
    }

    Parts m_parts;
    std::vector<ulvo::ScopedConnection> m_connections;
};

using SetupSourceSelectorMultiModel = SelectorMultiModel<LogChannelList, LogChannelInfo::Ptr>;
using SetupSensorSelectorMultiModel = SelectorMultiModel<LogSensorList, ulvo::RCPtr<LogSensorInfo>>;

} // namespace ryn
