#include "ulvo_dll.h"

#include "os/codepage.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

std::wstring wide(const std::string& text)
{
    std::wstring out;
    platform::multiByteToWide(platform::kCodePageUtf8, text.data(), text.size(), out);
    return out;
}

bool isLoaded(const fs::path& path)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// Copies the system zlib into the program's folder (and into a sibling folder whose name starts
// like it), so that loads by absolute path have a library of their own to find.
class DllHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder_ = fs::canonical("/proc/self/exe").parent_path();
        ASSERT_FALSE(systemZlib().empty());
        const std::string suffix = std::to_string(getpid()) + ".so";
        copy_ = folder_ / ("ulvo_täst_😀_" + suffix);
        sibling_ = folder_.string() + "-sibling" + suffix;
        fs::copy_file(systemZlib(), copy_);
        fs::create_directory(sibling_);
        fs::copy_file(systemZlib(), sibling_ / "libz.so.1");
        fs::create_symlink(systemZlib(), folder_ / ("ulvo_link_" + suffix));
    }

    void TearDown() override
    {
        fs::remove(copy_);
        fs::remove_all(sibling_);
        fs::remove(folder_ / ("ulvo_link_" + std::to_string(getpid()) + ".so"));
    }

    static fs::path systemZlib()
    {
        void* handle = dlopen("libz.so.1", RTLD_NOW);
        Dl_info info{};
        const bool found = handle && dladdr(dlsym(handle, "zlibVersion"), &info) && info.dli_fname;
        const fs::path path = found ? fs::canonical(info.dli_fname) : fs::path();
        if (handle)
            dlclose(handle);
        return path;
    }

    fs::path folder_;
    fs::path copy_;
    fs::path sibling_;
};

TEST_F(DllHandlerTest, LoadsABareLibraryNameAndFindsItsEntryPoints)
{
    ulvo::DllHandler dll;
    ASSERT_TRUE(dll.load(L"libz.so.1")) << dll.lastError();
    EXPECT_NE(dll.handle(), nullptr);
    EXPECT_TRUE(dll.lastError().empty());
    auto zlibVersion = reinterpret_cast<const char* (*)()>(dll.procAddress("zlibVersion"));
    ASSERT_NE(zlibVersion, nullptr);
    EXPECT_EQ(zlibVersion()[0], '1');
    EXPECT_EQ(dll.procAddress("noSuchEntryPoint"), nullptr);
}

TEST_F(DllHandlerTest, LoadsAnAbsolutePathInsideTheProgramFolder)
{
    const std::string indirect = (folder_ / ".." / folder_.filename() / copy_.filename()).string();
    for (const std::string& path : {copy_.string(), indirect})
    {
        ulvo::DllHandler dll;
        ASSERT_TRUE(dll.load(wide(path).c_str())) << path << ": " << dll.lastError();
        EXPECT_TRUE(isLoaded(copy_));
        EXPECT_NE(dll.procAddress("zlibVersion"), nullptr);
    }
    EXPECT_FALSE(isLoaded(copy_));
}

TEST_F(DllHandlerTest, RefusesRelativePathsAndPathsOutsideTheProgramFolder)
{
    const std::string suffix = std::to_string(getpid()) + ".so";
    const std::string refused[] = {
        "./libz.so.1",
        "lib/libz.so.1",
        copy_.filename().string().insert(0, "./"),
        systemZlib().string(),
        (sibling_ / "libz.so.1").string(),
        (folder_ / ".." / ".." / ".." / ".." / ".." / ".." / ".." / systemZlib().relative_path()).string(),
        (folder_ / ("ulvo_link_" + suffix)).string(),
        (folder_ / "no-such-library.so").string(),
        "libno-such-library-ulvo.so.7",
        "",
    };
    for (const std::string& name : refused)
    {
        ulvo::DllHandler dll;
        EXPECT_FALSE(dll.load(wide(name).c_str())) << name;
        EXPECT_EQ(dll.handle(), nullptr) << name;
        EXPECT_FALSE(dll.lastError().empty()) << name;
    }
    ulvo::DllHandler dll;
    EXPECT_FALSE(dll.load(nullptr));
    EXPECT_FALSE(isLoaded(sibling_ / "libz.so.1"));
}

TEST_F(DllHandlerTest, SecondLoadReleasesTheFirstModule)
{
    ulvo::DllHandler dll;
    ASSERT_TRUE(dll.load(wide(copy_.string()).c_str())) << dll.lastError();
    ASSERT_TRUE(dll.load(L"libz.so.1"));
    EXPECT_FALSE(isLoaded(copy_));

    ASSERT_TRUE(dll.load(wide(copy_.string()).c_str()));
    EXPECT_FALSE(dll.load(L"libno-such-library-ulvo.so.7"));
    EXPECT_EQ(dll.handle(), nullptr);
    EXPECT_EQ(dll.procAddress("zlibVersion"), nullptr);
    EXPECT_FALSE(isLoaded(copy_));
}

TEST_F(DllHandlerTest, ReleaseAndDestructionFreeTheModule)
{
    {
        ulvo::DllHandler dll;
        ASSERT_TRUE(dll.load(wide(copy_.string()).c_str()));
        dll.release();
        EXPECT_EQ(dll.handle(), nullptr);
        EXPECT_FALSE(isLoaded(copy_));
        dll.release();
        ASSERT_TRUE(dll.load(wide(copy_.string()).c_str()));
    }
    EXPECT_FALSE(isLoaded(copy_));
    ulvo::DllHandler neverLoaded;
}

} // namespace
