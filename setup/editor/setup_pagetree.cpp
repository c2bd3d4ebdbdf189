#include "setup_pagetree.h"

#include "setup_page.h"

#include "ulvo_stringarg.h"

#include <map>

namespace ryn
{

namespace
{

std::map<SetupPageKind, SetupPageMaker>& registeredMakers()
{
    static std::map<SetupPageKind, SetupPageMaker> makers;
    return makers;
}

} // namespace

void registerSetupPage(SetupPageKind kind, SetupPageMaker maker)
{
    registeredMakers()[kind] = std::move(maker);
}

void clearSetupPages()
{
    registeredMakers().clear();
}

SetupPageFactory setupPageFactory(SetupPageKind kind, const SetupPageArgs& args)
{
    // Looked up when the node makes its page, so that a tree built before a page area registered
    // itself still finds the maker.
    return [kind, args](SetupEditor* editor) -> SetupPage*
    {
        const auto found = registeredMakers().find(kind);
        return found != registeredMakers().end() && found->second ? found->second(editor, args) : nullptr;
    };
}

const ulvo::String& SetupNodeData::displayText() const
{
    const int count = page != nullptr ? page->itemCount() : 0;
    if (count != cachedCount)
    {
        cachedCount = count;
        cachedText = count != 0 ? title + ulvo::String(" : %0").arg(count).toString() : title;
    }
    if (cachedText.empty())
        cachedText = title;
    return cachedText;
}

} // namespace ryn
