#pragma once
// The list of factories a logger select panel shows: one column of names, and a null entry
// standing for "nothing found", grey and not selectable.
#include "logger_loggerfactory.h"

#include "ulvo_elementmodel.h"
#include "ulvo_refcount.h"

namespace ryn
{

class LoggerFactoryModelTraits : public ulvo::ModelTraits<ulvo::RCPtr<const LoggerFactory>>
{
public:
    LoggerFactoryModelTraits();
    ulvo::String getDisplayText(const ulvo::RCPtr<const LoggerFactory>& factory, int) const override;

    static ulvo::String placeholderText();
};

using LoggerFactoryModel = ulvo::DequeModel<ulvo::RCPtr<const LoggerFactory>, LoggerFactoryModelTraits>;

} // namespace ryn
