/*
 * Checks password-protected access lists: a document holds groups, a group has rights and an
 * optional password record, and a matching password yields a signed token. writeAclDocument builds
 * a list item by item, and SetupAcl or DocumentAccessControl then reads it. isGranted and hasRight
 * do not count a token until addGrantedToken has put it on a list that the whole process shares.
 * Nothing here empties that list, so a token from one test is still present in the next. A
 * document without an access list allows everything, while a list of a newer version allows
 * nothing.
 */
#include "log_accessrequest.h"
#include "log_documentaccesscontrol.h"
#include "log_setupacl.h"

#include "memory_log.h"
#include "scratch_folder.h"

#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"
#include "ulvo_exception.h"
#include "ulvo_modelrowmap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Groups of a protected document as the program that protects files writes them.
struct AclGroupSpec
{
    const char* name;
    // Empty: no password record.
    std::string record;
    // Right name and its allowed byte; -1 writes the right without the byte.
    std::vector<std::pair<const char*, int>> rights;
};

// Writes the groups as given and adds no built-in ones, so tests can supply incomplete lists. The
// order is kept, and it matters: where two groups have the same record, the first one wins.
BL5_Item writeAclDocument(const Brindle5::Session& document, const std::vector<AclGroupSpec>& groups,
                          std::uint16_t version = 0)
{
    BL5_Item acl = Brindle5::Item::appendItem(BL5_getRoot(document.handle()), 254);
    BL5_setValue(acl, 8032, &version, sizeof version);
    for (const AclGroupSpec& spec : groups)
    {
        BL5_Item group = Brindle5::Item::appendItem(acl, 110);
        BL5_setUtf8(group, 1002, spec.name);
        if (!spec.record.empty())
            BL5_setUtf8(group, 2012, spec.record.c_str());
        for (const auto& [right, allowed] : spec.rights)
        {
            BL5_Item item = Brindle5::Item::appendItem(group, 255);
            BL5_setUtf8(item, 1002, right);
            // For -1 the cast gives 255, but the condition below keeps that value from being
            // written, so the right exists without its byte.
            const std::uint8_t flag = static_cast<std::uint8_t>(allowed);
            if (allowed >= 0)
                BL5_setValue(item, 1097, &flag, 1);
        }
    }
    return acl;
}

std::vector<std::string> aclGroupNames(const ryn::SetupAcl& acl)
{
    std::vector<std::string> names;
    for (const auto& group : acl.groups().elements())
        names.push_back(ulvo::toUtf8(group->name()));
    return names;
}

// Each test uses its own salts: granted tokens stay for the whole test process.
std::string aclRecord(const std::string& salt, const std::string& password)
{
    return ryn::makePasswordRecord("0", salt, password);
}

} // namespace

TEST(SetupAclPasswordRecords, FormatAndRefusals)
{
    // The hash as a standard tool computes it: SHA-256 of "abc:secret", first 24 bytes, Base64.
    EXPECT_EQ(ryn::makePasswordRecord("0", "abc", "secret"), "0$abc$CHruTtFKjGFWnCiE+SkH58AIGzSu2/zo");
    // 24 bytes are a multiple of three, so their Base64 form has 32 characters and no padding.
    const std::string record = "0$abc$CHruTtFKjGFWnCiE+SkH58AIGzSu2/zo";
    // Refused in turn: a password in other case, an empty one, an empty record, another leading
    // field, a record without its hash, one with an extra empty field, and one with a character
    // too many. The last shows that the hash is not compared as a prefix.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {record, "Secret"},       {record, ""},
        {"", "secret"},           {"1$abc$CHruTtFKjGFWnCiE+SkH58AIGzSu2/zo", "secret"},
        {"0$abc", "secret"},      {"0$$abc$CHruTtFKjGFWnCiE+SkH58AIGzSu2/zo", "secret"},
        {record + "x", "secret"},
    };
    EXPECT_TRUE(ryn::verifyPasswordRecord(record, "secret"));
    for (const auto& [stored, password] : refused)
        EXPECT_FALSE(ryn::verifyPasswordRecord(stored, password)) << stored << " / " << password;
}

TEST(SetupAclPasswordRecords, TokenIdsAndUserIdentity)
{
    const std::string a = ryn::newTokenId();
    EXPECT_EQ(a.size(), 16u);
    EXPECT_NE(a, ryn::newTokenId());
    EXPECT_EQ(ryn::currentUserSid().rfind("S-1-22-1-", 0), 0u);
}

TEST(SetupAclDocument, UnprotectedDocumentAllowsEverything)
{
    Brindle5::Session document;
    ryn::DocumentAccessControl access(document);
    access.loadAcl();
    EXPECT_FALSE(access.hasAcl());
    EXPECT_FALSE(ryn::isProtectedSession(document));
    EXPECT_TRUE(access.isGranted("view_log"));
    EXPECT_TRUE(access.isGrantedToEveryone("trim_log"));
    // With no list even an empty token is an administrator's. credentialFor still returns an empty
    // token, as there is no record to match, so an empty result means refusal only where a list
    // exists.
    EXPECT_TRUE(access.grants("edit_setup", ryn::SetupAclToken()));
    EXPECT_TRUE(access.isAdministrator(ryn::SetupAclToken()));
    EXPECT_TRUE(access.holdsAdministratorCredential());
    EXPECT_TRUE(access.credentialFor("anything").empty());
}

TEST(SetupAclDocument, NewAndIncompleteListsGetTheBuiltInGroups)
{
    Brindle5::Session fresh;
    // Constructing a SetupAcl writes to the document: the list and both built-in groups appear,
    // and the session counts as protected from here on. loadAcl() in contrast leaves an
    // unprotected document as it is.
    ryn::SetupAcl created(fresh);
    EXPECT_TRUE(ryn::isProtectedSession(fresh));
    EXPECT_EQ(aclGroupNames(created), (std::vector<std::string>{"Administrator", "Everyone"}));
    // Starts at 99 so that reading 0 proves a stored value; the 2 returned is its size in bytes.
    std::uint16_t reserved = 99;
    EXPECT_EQ(BL5_getValue(created.item(), 8031, &reserved, 2), 2);
    EXPECT_EQ(reserved, 0);

    Brindle5::Session partial;
    // The built-in name is matched without regard to case, so only Everyone is appended. The
    // appended group is checked but grants nothing.
    writeAclDocument(partial, {{"Team", "", {}}, {"administrator", "", {}}});
    ryn::SetupAcl loaded(partial);
    EXPECT_EQ(aclGroupNames(loaded), (std::vector<std::string>{"Team", "administrator", "Everyone"}));
    const auto everyone = loaded.everyoneGroup();
    EXPECT_TRUE(everyone->isChecked());
    EXPECT_FALSE(everyone->hasRight("view_log"));
    // Lower-case "administrator" is the built-in group and needs no right items.
    EXPECT_TRUE(loaded.administratorGroup()->hasRight("program_setup"));

    Brindle5::Session empty;
    writeAclDocument(empty, {{"Team", "", {}}});
    EXPECT_EQ(aclGroupNames(ryn::SetupAcl(empty)),
              (std::vector<std::string>{"Team", "Administrator", "Everyone"}));
}

TEST(SetupAclDocument, RightsSurviveSaveAndReopen)
{
    ulvo::testing::ScratchFolder folder;
    const std::string path = folder / "protected.ulvolog";
    {
        Brindle5::Session document;
        writeAclDocument(document,
                         {{"Everyone", "", {{"view_log", 1}, {"trim_log", 0}, {"extract_setup", -1}}},
                          {"Engineers", aclRecord("reopen-salt", "pw"), {{"trim_log", 1}}},
                          {"Administrator", aclRecord("reopen-admin", "root"), {}}});
        // Widens byte by byte, which is right for ASCII paths. location.data points into this
        // string, so it has to live until save returns; the cast is there because the field is not
        // const.
        const std::u16string wide(path.begin(), path.end());
        BL5_Location location{};
        location.kind = BL5_LOCATION_SAVE_PATH;
        location.data = const_cast<char16_t*>(wide.c_str());
        ASSERT_EQ(document.save(location), BL5_OK);
    }
    // The writing session ended with the block above, so what is read now comes from the file.
    Brindle5::Session reopened;
    const std::u16string wide(path.begin(), path.end());
    BL5_Location location{};
    location.kind = BL5_LOCATION_OPEN_PATH;
    location.data = const_cast<char16_t*>(wide.c_str());
    ASSERT_EQ(reopened.open(location), BL5_OK);
    ryn::DocumentAccessControl access(reopened);
    access.loadAcl();
    ASSERT_TRUE(access.hasAcl());
    EXPECT_EQ(access.acl()->version(), 0);
    EXPECT_TRUE(access.isGrantedToEveryone("view_log"));
    // Allowed byte 0, and a right item without the byte, grant nothing.
    EXPECT_FALSE(access.isGranted("trim_log"));
    EXPECT_FALSE(access.isGranted("extract_setup"));
    EXPECT_TRUE(access.credentialFor("wrong").empty());
    const ryn::SetupAclToken token = access.credentialFor("pw");
    EXPECT_EQ(token.group, "Engineers");
    EXPECT_TRUE(access.grants("trim_log", token));
    EXPECT_FALSE(access.grants("program_setup", token));
    EXPECT_FALSE(access.isAdministrator(token));
    // The Administrator group was written without right items; its password alone makes an
    // administrator, whereas Engineers holds just the one right listed for it.
    EXPECT_TRUE(access.isAdministrator(access.credentialFor("root")));
}

TEST(SetupAclDocument, NewerListVersionRefusesEverything)
{
    Brindle5::Session document;
    writeAclDocument(document,
                     {{"Everyone", "", {{"view_log", 1}}}, {"Team", aclRecord("v1-salt", "pw"), {}}}, 1);
    ryn::DocumentAccessControl access(document);
    // Loading a newer list does not fail. The list stays present and refuses, so the document is
    // not taken for an unprotected one, and even the correct password gives an empty token.
    access.loadAcl();
    EXPECT_EQ(access.acl()->version(), 1);
    EXPECT_FALSE(access.isGrantedToEveryone("view_log"));
    EXPECT_FALSE(access.isGranted("view_log"));
    EXPECT_TRUE(access.credentialFor("pw").empty());
}

TEST(SetupAclTokens, IssuedGrantedAndSharedBetweenFiles)
{
    const std::string record = aclRecord("shared-salt", "letmein");
    Brindle5::Session first;
    writeAclDocument(first,
                     {{"Readers", record, {{"view_log", 1}}}, {"Writers", record, {{"edit_setup", 1}}}});
    ryn::SetupAcl firstAcl(first);
    // Groups sharing a password: the first listed wins.
    const ryn::SetupAclToken token = firstAcl.grantAccess("letmein");
    EXPECT_EQ(token.group, "Readers");
    // The signature is the id, the group name and 32 more characters: 16 + 7 + 32 = 55 for
    // Readers.
    EXPECT_EQ(token.signature.size(), token.id.size() + token.group.size() + 32);
    EXPECT_EQ(token.signature.rfind(token.id + token.group, 0), 0u);
    const ryn::SetupAclToken again = firstAcl.grantAccess("letmein");
    EXPECT_NE(again.id, token.id);
    EXPECT_FALSE(again == token);

    // Another file, another group name, the same record: the token opens it.
    Brindle5::Session second;
    writeAclDocument(second, {{"Pit crew", record, {{"view_log", 1}}}});
    ryn::SetupAcl secondAcl(second);
    // Matching goes by the password record and not by the group name in the token, which says
    // Readers and opens Pit crew. With another salt the record differs, so the same name and
    // password do not help below.
    EXPECT_EQ(secondAcl.groupForToken(token)->name(), L"Pit crew");
    Brindle5::Session otherSalt;
    writeAclDocument(otherSalt, {{"Readers", aclRecord("other-salt", "letmein"), {{"view_log", 1}}}});
    EXPECT_FALSE(ryn::SetupAcl(otherSalt).groupForToken(token));

    ryn::SetupAclToken forged = token;
    // Picks a letter that differs from the present one, so the signature is altered whatever it
    // ended in.
    forged.signature.back() = forged.signature.back() == 'A' ? 'B' : 'A';
    EXPECT_FALSE(firstAcl.groupForToken(forged));
    ryn::SetupAclToken renamed = token;
    // Writers exists and has the same record, so it is the signature, which covers the group name,
    // that refuses this token.
    renamed.group = "Writers";
    EXPECT_FALSE(firstAcl.groupForToken(renamed));

    // Still false, though the token was issued above: grantAccess() does not register it.
    // addGrantedToken() names no document, so a token made by firstAcl then serves secondAcl as
    // well.
    EXPECT_FALSE(secondAcl.hasRight("view_log"));
    ryn::SetupAcl::addGrantedToken(token);
    EXPECT_TRUE(secondAcl.hasRight("view_log"));
    EXPECT_FALSE(secondAcl.hasRight("edit_setup"));
}

TEST(SetupAclTokens, FirstMatchingTokenDecidesAdministrator)
{
    Brindle5::Session document;
    writeAclDocument(document, {{"Team", aclRecord("admin-order-team", "t"), {}},
                                {"Administrator", aclRecord("admin-order-admin", "a"), {}}});
    ryn::SetupAcl acl(document);
    EXPECT_FALSE(acl.isAdministrator());
    // The order of these two calls matters. isAdministrator() goes by the first granted token that
    // matches a group, here Team's, and stays false. hasRight() is true all the same: Team has no
    // rights, so the answer comes from the administrator's token behind it.
    ryn::SetupAcl::addGrantedToken(acl.grantAccess("t"));
    ryn::SetupAcl::addGrantedToken(acl.grantAccess("a"));
    EXPECT_TRUE(acl.tokenIsAdministrator(acl.grantAccess("a")));
    EXPECT_FALSE(acl.isAdministrator());
    EXPECT_TRUE(acl.hasRight("anything"));
}

TEST(SetupAclTokens, ChecksOnManyThreadsWhileTokensArrive)
{
    Brindle5::Session document;
    writeAclDocument(document, {{"Crew", aclRecord("threads-salt", "go"), {{"view_log", 1}}}});
    ryn::SetupAcl acl(document);
    const ryn::SetupAclToken token = acl.grantAccess("go");
    std::atomic<int> granted{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        // t is captured by value because the loop variable changes. The rest is captured by
        // reference, so the threads must be joined before these locals go.
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < 60; ++i)
                {
                    // Thread 0 adds the token before its own check in round 30, so rounds 30 to 59
                    // give at least 30 grants however the threads are scheduled.
                    if (t == 0 && i == 30)
                        ryn::SetupAcl::addGrantedToken(token);
                    // Tokens of other groups make the list grow under the readers.
                    ryn::SetupAclToken other{"id" + std::to_string(t * 1000 + i), "g", "sig"};
                    // The ids run over 0-59, 1000-1059 and so on, so the four threads add 240
                    // different tokens.
                    ryn::SetupAcl::addGrantedToken(other);
                    granted += acl.hasRight("view_log") ? 1 : 0;
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_GT(granted.load(), 0);
    EXPECT_TRUE(acl.hasRight("view_log"));
}

TEST(SetupAclGroups, BuiltInGroupsCannotBeRenamedOrUnchecked)
{
    Brindle5::Session document;
    writeAclDocument(document, {{"Team", "", {}}});
    ryn::SetupAcl acl(document);
    const auto team = acl.groups().element(0);
    EXPECT_THROW(acl.everyoneGroup()->rename(L"All"), ulvo::Exception);
    EXPECT_THROW(acl.administratorGroup()->setChecked(false), ulvo::Exception);
    // Which group is built in is settled when the list is read, so a new name changes nothing
    // until the next reading.
    team->rename(L"Everyone");
    EXPECT_FALSE(team->isEveryone());
    EXPECT_EQ(acl.everyoneGroup()->name(), L"Everyone");
    // Read again, the renamed group is the Everyone group, being listed first.
    ryn::SetupAcl reread(document);
    EXPECT_EQ(reread.everyoneGroup()->item(), team->item());

    // A group whose item has been detached reads as unchecked, and a write to it throws instead of
    // being lost.
    BL5_detachItem(team->item());
    EXPECT_FALSE(team->isChecked());
    EXPECT_THROW(team->setChecked(true), ulvo::Exception);
}

TEST(SetupAclGroups, ModelRowsFlagsEditsAndSorting)
{
    Brindle5::Session document;
    writeAclDocument(document, {{"Team", "", {}}, {"administrators", "", {}}});
    ryn::SetupAcl acl(document);
    ryn::SetupAclGroupModel& model = acl.groups();
    // The plural "administrators" is an ordinary group, so both built-in ones are appended, at
    // rows 2 and 3.
    ASSERT_EQ(aclGroupNames(acl),
              (std::vector<std::string>{"Team", "administrators", "Administrator", "Everyone"}));
    const ulvo::ModelIndex team(0, 0);
    const ulvo::ModelIndex admin(2, 0);
    const ulvo::ModelIndex everyone(3, 0);
    EXPECT_EQ(model.flags(team), 7u);
    EXPECT_EQ(model.flags(admin), 5u);
    EXPECT_EQ(model.flags(everyone), 5u);
    EXPECT_EQ(model.flags(ulvo::ModelIndex(4, 0)), 0u);
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_TRUE(model.columnHeaderText(0).empty());

    int changes = 0;
    model.changedSignal().connect([&](const ulvo::ModelSelection&, const ulvo::Model*) { ++changes; });
    // setData() reports success and one change although the built-in name stays, where a direct
    // rename() throws. The check state is different: there setData() returns false for a built-in
    // group.
    EXPECT_TRUE(model.setData(everyone, ulvo::RoleText, ulvo::Variant(ulvo::String(L"All"))));
    EXPECT_EQ(model.text(everyone, ulvo::RoleText), L"Everyone");
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(model.setData(team, ulvo::RoleText, ulvo::Variant(ulvo::String(L"Crew"))));
    EXPECT_EQ(model.text(team, ulvo::RoleToolTip), L"Crew");
    std::string stored;
    Brindle5::Item::getUtf8(model.element(0)->item(), 1002, stored);
    EXPECT_EQ(stored, "Crew");

    EXPECT_FALSE(model.setData(admin, ulvo::RoleCheckState, ulvo::Variant(false)));
    EXPECT_TRUE(model.data(admin, ulvo::RoleCheckState).toBool());
    EXPECT_TRUE(model.setData(team, ulvo::RoleCheckState, ulvo::Variant(false)));
    // Starts as 1, so the 0 can only come from the document: the edit goes straight to the item.
    std::uint8_t flag = 1;
    EXPECT_EQ(BL5_getValue(model.element(0)->item(), 1097, &flag, 1), 1);
    EXPECT_EQ(flag, 0);
    EXPECT_FALSE(model.data(team, ulvo::RoleCheckState).toBool());

    EXPECT_EQ(model.find(L"crew", ulvo::RoleText, false).row(), 0);
    EXPECT_FALSE(model.find(L"crew", ulvo::RoleText, true).isValid());
    EXPECT_FALSE(model.find(L"Crew", ulvo::RoleCheckState, false).isValid());

    const auto sortedNames = [&](ulvo::ModelSortMode mode)
    {
        ulvo::ModelRowMap rows;
        for (int row = 0; row < model.rowCount(); ++row)
            rows.push_back(row);
        // Reorders the row numbers and not the model, so the names are read back through rows.
        model.sort(&model, rows, 0, mode);
        std::vector<std::string> names;
        for (const auto row : rows)
            names.push_back(ulvo::toUtf8(model.text(ulvo::ModelIndex(row, 0), ulvo::RoleText)));
        return names;
    };
    // Case is ignored: by character code, the lower-case "administrators" would come after
    // "Everyone".
    EXPECT_EQ(sortedNames(ulvo::ModelSortMode::Ascending),
              (std::vector<std::string>{"Administrator", "administrators", "Crew", "Everyone"}));
    EXPECT_EQ(sortedNames(ulvo::ModelSortMode::Descending),
              (std::vector<std::string>{"Everyone", "Crew", "administrators", "Administrator"}));
}

TEST(SetupAclRequests, PromptSeamAndAcceptStep)
{
    Brindle5::Session document;
    writeAclDocument(document, {{"Crew", aclRecord("prompt-salt", "open sesame"), {{"view_log", 1}}},
                                {"Guests", aclRecord("prompt-guest", "guest"), {{"trim_log", 1}}}});
    ryn::DocumentAccessControl access(document);
    access.loadAcl();
    EXPECT_TRUE(ryn::requestFileAccess(nullptr, "view_log", L"a.ulvolog"));
    EXPECT_FALSE(ryn::requestFileAccess(&access, "view_log", L"a.ulvolog"));

    ulvo::testing::InstalledMemoryLog log;
    int prompts = 0;
    // The prompt is kept outside the test and refers to its local counter, so it is taken out
    // again below.
    ryn::setAccessPrompt(
        [&prompts](ryn::SetupAclInterface& acl, const std::string& right, const ulvo::String& fileName)
        {
            ++prompts;
            EXPECT_EQ(fileName, L"a.ulvolog");
            // A password of a group without the right is refused and not kept.
            EXPECT_FALSE(ryn::acceptAccessPassword(acl, right, "guest"));
            EXPECT_FALSE(ryn::acceptAccessPassword(acl, right, "wrong"));
            return ryn::acceptAccessPassword(acl, right, "open sesame");
        });
    EXPECT_TRUE(ryn::requestFileAccess(&access, "view_log", L"a.ulvolog"));
    // Answered without a prompt, as the accepted token is now granted; hence prompts stays at 1.
    // That trim_log is still refused shows that the guest password left nothing behind.
    EXPECT_TRUE(ryn::requestFileAccess(&access, "view_log", L"a.ulvolog"));
    EXPECT_FALSE(access.isGranted("trim_log"));
    ryn::setAccessPrompt({});
    EXPECT_EQ(prompts, 1);
    EXPECT_THROW(access.acl()->everyoneGroup()->rename(L"x"), ulvo::Exception);
    // Neither the accepted password nor the refused one may reach the log. The search is
    // case-sensitive, so the group name Guests does not match, but the salt prompt-guest would.
    for (const std::string& text : log.texts())
    {
        EXPECT_EQ(text.find("sesame"), std::string::npos) << text;
        EXPECT_EQ(text.find("guest"), std::string::npos) << text;
    }
}

TEST(SetupAclRequests, ProtectionCopiedRemovedAndCompared)
{
    Brindle5::Session source;
    writeAclDocument(source, {{"Crew", aclRecord("copy-salt", "pw"), {{"view_log", 1}}}});
    ryn::DocumentAccessControl sourceAccess(source);
    sourceAccess.loadAcl();

    Brindle5::Session target;
    ryn::DocumentAccessControl targetAccess(target);
    targetAccess.loadAcl();
    EXPECT_FALSE(targetAccess.sameAclAs(source));
    targetAccess.copyAclFrom(source);
    ASSERT_TRUE(targetAccess.hasAcl());
    EXPECT_TRUE(targetAccess.sameAclAs(source));
    EXPECT_EQ(targetAccess.acl()->groupForPassword("pw")->name(), L"Crew");

    Brindle5::Session other;
    // Differs from source in one allowed byte, so the comparison has to reach down to the rights.
    writeAclDocument(other, {{"Crew", aclRecord("copy-salt", "pw"), {{"view_log", 0}}}});
    EXPECT_FALSE(sourceAccess.sameAclAs(other));
    sourceAccess.copyAclTo(other);
    // One list after the copy: the old one was replaced and not joined by a second.
    EXPECT_EQ(BL5_getItemCount(BL5_getRoot(other.handle()), 254), 1);
    EXPECT_TRUE(sourceAccess.sameAclAs(other));

    targetAccess.clearAcl();
    EXPECT_FALSE(targetAccess.hasAcl());
    EXPECT_FALSE(ryn::isProtectedSession(target));
    EXPECT_TRUE(targetAccess.isGranted("view_log"));
}

namespace
{

int g_aclComparisons = 0;

// Passes the real answer through, so counting does not change which group matches. The counter is
// shared and must be set to 0 before a counted call.
bool countingPasswordCheck(const std::string& record, const std::string& password)
{
    ++g_aclComparisons;
    return ryn::verifyPasswordRecord(record, password);
}

} // namespace

TEST(SetupAclRequests, EveryGroupIsComparedWhicheverMatches)
{
    Brindle5::Session document;
    writeAclDocument(document, {{"Crew", aclRecord("count-a", "first"), {{"view_log", 1}}},
                                {"Guests", aclRecord("count-b", "second"), {{"trim_log", 1}}},
                                {"Pit", aclRecord("count-c", "third"), {}}});
    const ryn::SetupAcl acl(document);
    // Five here: the three written plus the two built-in groups that SetupAcl appends, which have
    // no password record and are compared too. The passwords match the first group, the third or
    // none, and the count stays the same, so the search must not stop at a match.
    const int groups = static_cast<int>(acl.groups().count());
    for (const char* password : {"first", "third", "none"})
    {
        g_aclComparisons = 0;
        acl.groupForPassword(password, countingPasswordCheck);
        EXPECT_EQ(g_aclComparisons, groups) << password;
    }
    EXPECT_EQ(acl.groupForPassword("first", countingPasswordCheck)->name(), L"Crew");
    EXPECT_FALSE(acl.groupForPassword("none", countingPasswordCheck));
}
