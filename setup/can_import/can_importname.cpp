/*
 * Finds the name for an imported channel: the wished one when it is free, else whatever the
 * resolver's answer leads to. The lookup passed in decides which kind of channel counts as a
 * conflict.
 */
#include "can_importname.h"

#include "ulvo_exception.h"

namespace ryn
{

namespace
{

ulvo::String firstFreeAlternative(const SetupChannelLookup& lookup, const ulvo::String& base,
                                  const ulvo::String& suffix)
{
    for (unsigned long long number = 2;; ++number)
    {
        const ulvo::String alternative = base + "." + ulvo::String::number(number) + suffix;
        if (!lookup.find(alternative))
            return alternative;
    }
}

} // namespace

ulvo::String resolveImportName(const SetupChannelLookup& lookup, const ulvo::String& base,
                               const ulvo::String& suffix, A2LImport::NameConflictResolver& resolver)
{
    const ulvo::String candidate = base + suffix;
    if (!lookup.find(candidate))
        return candidate;
    // Empty when the resolver allows no renaming, which also saves the search.
    const ulvo::String alternative =
        resolver.mayRename() ? firstFreeAlternative(lookup, base, suffix) : ulvo::String();
    switch (resolver.resolve(candidate, alternative))
    {
    case A2LImport::SkipNewItem:
        return {};
    case A2LImport::KeepBoth:
        return alternative;
    case A2LImport::OverwriteExisting:
        return candidate;
    default:
        throw ulvo::OperationAbortedException();
    }
}

} // namespace ryn
