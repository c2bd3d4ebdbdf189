#include "log_storagesave.h"

#include "ulvo_brindleitem.h"
#include "ulvo_tempfile.h"

#include <string>

namespace ryn
{

namespace
{

constexpr int kSaveOptionsKind = 2;
constexpr int kProtectionKind = 3;
constexpr int kProtectionTextKind = 2;

// Put together at run time so that the text is not one literal in the program file.
const std::string& processedLogProtectionText()
{
    static const std::string text = []
    {
        constexpr const char* kParts[] = {"ryn", "desk", ":", "processed", "-", "log"};
        std::string joined;
        for (const char* part : kParts)
            joined += part;
        return joined;
    }();
    return text;
}

} // namespace

BL5_Options processedLogSaveOptions(bool protectedForm)
{
    const std::string& text = processedLogProtectionText();
    BL5_Options options{};
    options.kind = kSaveOptionsKind;
    options.protection.kind = kProtectionKind;
    options.protection.protectedForm = protectedForm ? 1 : 0;
    options.key.kind = kProtectionTextKind;
    options.key.length = static_cast<std::uint32_t>(text.size());
    options.key.text = text.c_str();
    return options;
}

void setStorageTempFolder()
{
    BL5_setGlobalTempDir(Brindle5::toUtf16(ulvo::fs::tempPath()).c_str());
}

} // namespace ryn
