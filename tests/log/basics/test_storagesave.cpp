#include "log_storagesave.h"

#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"

#include "../../support/scratch_folder.h"

#include <gtest/gtest.h>

namespace ryn::testing
{
namespace
{

BL5_Location storageSaveLocation(int kind, const std::u16string& path, const BL5_Options* options)
{
    BL5_Location location{};
    location.kind = kind;
    location.data = const_cast<char16_t*>(path.c_str());
    location.options = options;
    return location;
}

// Saved with the options and opened again with `openOptions`: the open's code and file type.
std::pair<int, int> storageSaveRoundTrip(const std::string& path, const BL5_Options& saveOptions,
                                         const BL5_Options* openOptions)
{
    const std::u16string path16 = Brindle5::toUtf16(ulvo::String(path));
    Brindle5::Session written;
    const std::uint32_t value = 7;
    BL5_setValue(BL5_getRoot(written.handle()), 10057, &value, sizeof value);
    EXPECT_EQ(written.save(storageSaveLocation(BL5_LOCATION_SAVE_PATH, path16, &saveOptions)), 0);
    Brindle5::Session reopened;
    const int code = reopened.open(storageSaveLocation(BL5_LOCATION_OPEN_PATH, path16, openOptions));
    return {code, BL5_fileType(reopened.handle())};
}

TEST(ProcessedLogSaveOptions, HandTheProtectedFormAndTheProtectionTextToTheLibrary)
{
    ulvo::testing::ScratchFolder folder;
    const std::string path = folder / "saved.ulvolog";
    const BL5_Options options = processedLogSaveOptions(true);
    EXPECT_EQ(options.kind, 2);
    EXPECT_EQ(options.protection.kind, 3);
    EXPECT_EQ(storageSaveRoundTrip(path, options, &options), std::make_pair(0, int{BL5_FILE_TYPE_PROTECTED}));
    // The library checks the text on open: another one is refused.
    BL5_Options other = options;
    other.key.text = "something else";
    other.key.length = 14;
    EXPECT_EQ(storageSaveRoundTrip(path, options, &other).first, int{BL5_ERR_WRONG_KEY});
    // A plain save stays plain, and both texts are the same.
    const BL5_Options plain = processedLogSaveOptions(false);
    EXPECT_EQ(plain.key.text, options.key.text);
    EXPECT_EQ(storageSaveRoundTrip(path, plain, nullptr), std::make_pair(0, int{BL5_FILE_TYPE_PLAIN}));
}

} // namespace
} // namespace ryn::testing
