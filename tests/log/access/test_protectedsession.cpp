// Protected sessions refuse access rules of a newer format and keep the rules they save.
#include "log_protectedsession.h"

#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

namespace
{

// A document whose access list has the format version `version`, saved at `path`.
void writeAclDocument(const std::string& path, std::uint16_t version)
{
    ryn::ProtectedSession session;
    BL5_Item acl = Brindle5::Item::appendItem(session.root(), 254);
    BL5_setValue(acl, 8032, &version, 2);
    ASSERT_EQ(session.savePath(ulvo::String::FromUTF8(path.c_str())), 0);
}

TEST(ProtectedSession, TheFormatVersionGatesTheOpen)
{
    ulvo::testing::FixtureFolder folder;
    struct Case
    {
        std::uint16_t version;
        bool opens;
    };
    // 1 is the lowest refused version; 65535 is the highest that 16 bits hold and must not pass as
    // -1.
    for (const Case& c : {Case{0, true}, Case{1, false}, Case{65535, false}})
    {
        // The same path is rewritten in each round; the sessions of the round before are gone by
        // then.
        writeAclDocument(folder.path("acl.vmf"), c.version);
        ryn::ProtectedSession session;
        const ulvo::String path = ulvo::String::FromUTF8(folder.path("acl.vmf").c_str());
        if (c.opens)
        {
            EXPECT_EQ(session.openPath(path), 0);
            EXPECT_TRUE(ryn::ProtectedSession::isProtected(session));
            EXPECT_TRUE(session.access().hasAcl());
            ryn::SetupAclModel model(session);
            EXPECT_EQ(model.version(), 0);
        }
        else
        {
            try
            {
                // A refusal arrives as an exception and not as a result code, so reaching the next
                // line is the failure.
                session.openPath(path);
                ADD_FAILURE() << c.version;
            }
            catch (const ulvo::Exception& e)
            {
                EXPECT_EQ(e.message(),
                          L"This file can only be opened with a more recent version of Ulvo Ryndesk");
            }
            // The file does have a list, yet none is loaded after the refusal, so hasAcl() alone
            // cannot tell a refused file from an unprotected one.
            EXPECT_FALSE(session.access().hasAcl());
        }
    }
}

TEST(ProtectedSession, OptionsCarryTheDocumentPasswordAndTheSaveForm)
{
    const BL5_Options plain = ryn::SessionOptions(false);
    const BL5_Options sealed = ryn::SessionOptions(true);
    EXPECT_EQ(plain.kind, 2);
    EXPECT_EQ(plain.protection.kind, 3);
    EXPECT_EQ(plain.protection.protectedForm, 0);
    EXPECT_EQ(sealed.protection.protectedForm, 1);
    EXPECT_EQ(plain.key.kind, 2);
    ASSERT_EQ(plain.key.length, 40u) << "SHA-1 as upper-case hexadecimal";
    // Twenty hash bytes give two digits each. The casts are needed because a negative char is not
    // valid input for isxdigit and islower.
    for (std::uint32_t i = 0; i < plain.key.length; ++i)
        EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(plain.key.text[i])) &&
                    !std::islower(static_cast<unsigned char>(plain.key.text[i])));
}

} // namespace
