/*
 * Searches a property model depth first along its first column and returns the first property
 * whose name equals the key, or null.
 */
#pragma once
// Finding a gauge's property by key in the categories of a property model.
#include "ulvo_propertymodel.h"

#include <functional>

inline ulvo::Property* findPropertyByKey(const ulvo::PropertyModel& model, const ulvo::String& key)
{
    ulvo::Property* found = nullptr;
    const std::function<void(const ulvo::ModelIndex&)> walk = [&](const ulvo::ModelIndex& parent)
    {
        for (int row = 0; row < model.rowCount(parent) && !found; ++row)
        {
            const ulvo::ModelIndex index = model.index(row, 0, parent);
            ulvo::Property* property = model.propertyAt(index);
            // An index without a property is descended into as well, so the search passes through
            // categories.
            if (property != nullptr && property->name() == key)
                found = property;
            else
                walk(index);
        }
    };
    walk(ulvo::ModelIndex::invalid);
    return found;
}
