#include "ulvo_parser_sourceview.h"

#include "ulvo_exception.h"

#include <functional>

namespace ulvo::parsers
{

SourceView::SourceView(const char* first, const char* last) : first_(first), last_(first)
{
    setLast(last);
}

void SourceView::setLast(const char* last)
{
    if (std::less<const char*>()(last, first_))
        throw InternalException(translate("SourceView::setLast: invalid range"));
    last_ = last;
}

} // namespace ulvo::parsers
