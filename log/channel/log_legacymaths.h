#pragma once
// Maths written with the older analysis software: ".mth" storage documents whose maths items
// hold a channel name, a display range and the formula as tokens. Each becomes a maths channel
// definition whose script is the formula in our own language.
#include "log_channelinfo.h"
#include "log_mathlibrary.h"
#include "log_mathtokenlist.h"

#include "brindle5/brindle5.h"

#include <vector>

namespace ryn
{

class LegacyMathsEntry : public MathTokenList
{
public:
    // The name, then the equation item that reference 65 names, then the input names.
    void read(BL5_Item item);
    // Every expression the tokens build, also when they do not parse completely; throws
    // ulvo::Exception for a token the writer cannot express.
    void scriptText(ulvo::String& text) const;
    // Name, maths marks, script, range and sensor. A formula that does not convert completely is
    // reported in the definition's source text, the script keeping what was built.
    void toChannelInfo(LogChannelInfo& info) const;

private:
    // Writes the script; answers why the tokens did not convert completely, empty when they did.
    ulvo::String writeScript(ulvo::String& text) const;
};

// Reads one maths item into a fresh entry and converts it.
void convertLegacyMathsItem(BL5_Item item, LogChannelInfo& info);

class LegacyMathsFile
{
public:
    // False when the storage library cannot open the file.
    bool open(const ulvo::String& path);
    // One entry per type-107 child of the root; those from the first missing or detached child
    // on keep their defaults.
    bool readEntries(BL5_Item root);
    // Replaces the library's channels by one definition per entry. A definition whose formula
    // failed to convert is added all the same, the failure in its source text.
    void fillLibrary(MathLibrary& library) const;

    std::vector<LegacyMathsEntry> entries;
};

} // namespace ryn
