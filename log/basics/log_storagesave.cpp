#include "log_storagesave.h"

#include "log_storagekeys.h"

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

} // namespace

BL5_Options processedLogSaveOptions(bool protectedForm)
{
    return storageOptions(protectedForm);
}

BL5_Options storageOptions(bool protectedForm)
{
    const std::string& text = vmf::documentPassword();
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
