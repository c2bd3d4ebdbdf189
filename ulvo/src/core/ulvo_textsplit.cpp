#include "ulvo_textsplit.h"

namespace ulvo
{

void splitAtAnyOf(const String& text, const String& separators, std::vector<String>& pieces)
{
    pieces.clear();
    String::splitAtAny(pieces, text, separators.wc_str());
}

void replaceAll(String& text, const String& from, const String& to)
{
    // The toolkit treats an empty pattern as a programming error.
    if (!from.empty())
        text.Replace(from, to, true);
}

} // namespace ulvo
