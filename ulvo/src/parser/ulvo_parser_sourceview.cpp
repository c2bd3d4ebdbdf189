#include "ulvo_parser_sourceview.h"

#include "ulvo_exception.h"

namespace ulvo::parsers
{

void SourceView::throwInvalidRange()
{
    throw InternalException(translate("SourceView::setLast: invalid range"));
}

} // namespace ulvo::parsers
