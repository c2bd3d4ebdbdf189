/*
 * Checks the base of the object model with a small family of test classes: a MODULE that holds a
 * flag, a list of HEADER blocks and a list of numbers. A class describes its parameters and
 * optional members in a layout table, and that one table serves indexing, parsing and writing. The
 * tests follow a module through these paths, from text to object and back, including unchanged,
 * edited, newly built, cut and garbled input. They rely on an object remembering its tokens, so a
 * parsed module is written through the model that read it.
 */
#include "a2l_errors.h"
#include "a2l_layout.h"
#include "a2l_model_text.h"

#include <gtest/gtest.h>
#include <random>

// A small family of keyword classes laid out like the real ones, under real keyword codes.
namespace
{

// A simple keyword with one parameter. The class passes itself to LaidOut, which is how the base
// finds kTypeCode and layout() of the class that derives from it.
class ObjTestProjectNo : public A2L::LaidOut<ObjTestProjectNo, A2L::Tagged>
{
public:
    static constexpr std::uint16_t kTypeCode = A2L::Code::PROJECT_NO;
    explicit ObjTestProjectNo(A2L::Object* parent) : LaidOut(parent) {}
    static const A2L::Layout& layout()
    {
        // A local static builds the table on the first call and shares it among all objects. It
        // holds pointers to members, not to objects, so one table fits every instance.
        static const A2L::Layout layout =
            A2L::Layout::simple(kTypeCode, {A2L::param<&ObjTestProjectNo::number>()});
        return layout;
    }

    // Members are constructed with this, which makes the new object their parent.
    A2L::Identifier number{this};
};

class ObjTestMaxRefresh : public A2L::LaidOut<ObjTestMaxRefresh, A2L::Tagged>
{
public:
    static constexpr std::uint16_t kTypeCode = A2L::Code::MAX_REFRESH;
    explicit ObjTestMaxRefresh(A2L::Object* parent) : LaidOut(parent) {}
    static const A2L::Layout& layout()
    {
        // Order in the table is order in the text: "MAX_REFRESH 3 10" sets unit to 3 and rate to
        // 10.
        static const A2L::Layout layout = A2L::Layout::simple(
            kTypeCode, {A2L::param<&ObjTestMaxRefresh::unit>(), A2L::param<&ObjTestMaxRefresh::rate>()});
        return layout;
    }

    A2L::Integer<unsigned short> unit{this};
    A2L::Integer<unsigned int> rate{this};
};

// A flag has no parameters and therefore no layout table; being present is its whole content. It
// has to pass its type field to the base itself.
class ObjTestDiscrete : public A2L::Flag
{
public:
    static constexpr std::uint16_t kTypeCode = A2L::Code::DISCRETE;
    explicit ObjTestDiscrete(A2L::Object* parent) : Flag(parent, A2L::typeField(kTypeCode)) {}
};

class ObjTestMatrixDim : public A2L::LaidOut<ObjTestMatrixDim, A2L::Tagged>
{
public:
    static constexpr std::uint16_t kTypeCode = A2L::Code::MATRIX_DIM;
    explicit ObjTestMatrixDim(A2L::Object* parent) : LaidOut(parent) {}
    static const A2L::Layout& layout()
    {
        // The numbers form one repeated parameter that takes whatever count the text has, none
        // included. In new text the line break follows the keyword directly, with no blank between
        // them.
        static const A2L::Layout layout =
            A2L::Layout::simple(kTypeCode, {A2L::repeated<&ObjTestMatrixDim::dims>()},
                                A2L::LayoutOptions().noBlankAfterKeyword());
        return layout;
    }

    A2L::List<A2L::Integer<unsigned short>> dims{this};
};

class ObjTestHeader : public A2L::LaidOut<ObjTestHeader, A2L::Block>
{
public:
    static constexpr std::uint16_t kTypeCode = A2L::Code::HEADER;
    explicit ObjTestHeader(A2L::Object* parent) : LaidOut(parent) {}
    static const A2L::Layout& layout()
    {
        // The first list holds the required parameters and the second the optional members.
        // Positions in the second list count from kOptionalMember and also decide where a new
        // member is written, so MAX_REFRESH comes before PROJECT_NO.
        static const A2L::Layout layout = A2L::Layout::block(
            kTypeCode, {A2L::param<&ObjTestHeader::comment>()},
            {A2L::member<&ObjTestHeader::maxRefresh>(), A2L::member<&ObjTestHeader::projectNo>()});
        return layout;
    }

    A2L::String comment{this};
    // An optional member is an empty holder until create() is called or the parser meets the
    // keyword.
    A2L::Ptr<ObjTestMaxRefresh> maxRefresh{this};
    A2L::Ptr<ObjTestProjectNo> projectNo{this};
};

class ObjTestModule : public A2L::LaidOut<ObjTestModule, A2L::Block>
{
public:
    static constexpr std::uint16_t kTypeCode = A2L::Code::MODULE;
    explicit ObjTestModule(A2L::Object* parent) : LaidOut(parent) {}
    static const A2L::Layout& layout()
    {
        // The tests depend on this order: DISCRETE, then HEADER, then MATRIX_DIM. Reordering the
        // list changes the member indexes and the expected text of new objects.
        static const A2L::Layout layout = A2L::Layout::block(
            kTypeCode, {A2L::param<&ObjTestModule::name>(), A2L::param<&ObjTestModule::longIdentifier>()},
            {A2L::member<&ObjTestModule::discrete>(), A2L::member<&ObjTestModule::headers>(),
             A2L::member<&ObjTestModule::matrixDim>()});
        return layout;
    }

    A2L::Identifier name{this};
    A2L::String longIdentifier{this};
    A2L::Ptr<ObjTestDiscrete> discrete{this};
    A2L::List<ObjTestHeader> headers{this};
    A2L::Ptr<ObjTestMatrixDim> matrixDim{this};
};

// The module as one line of text, for comparing two parses.
std::string objTestSummary(const ObjTestModule& module)
{
    std::string text =
        std::string(module.name.text()) + " \"" + std::string(module.longIdentifier.text()) + "\"";
    if (module.discrete)
        text += " DISCRETE";
    for (std::size_t i = 0; i < module.headers.size(); ++i)
    {
        const auto& header = module.headers[i];
        text += " HEADER(" + std::string(header.comment.text());
        if (header.projectNo)
            text += " " + std::string(header.projectNo->number.text());
        if (header.maxRefresh)
            text += " " + std::to_string(header.maxRefresh->unit.value) + "/" +
                    std::to_string(header.maxRefresh->rate.value);
        text += ")";
    }
    if (module.matrixDim)
    {
        text += " DIM";
        for (std::size_t i = 0; i < module.matrixDim->dims.size(); ++i)
            text += " " + std::to_string(module.matrixDim->dims[i].value);
    }
    return text;
}

} // namespace

TEST(A2lObjectModel, KeywordTableNamesEveryCode)
{
    EXPECT_EQ(A2L::keywordText(0x4001), "A2ML_VERSION");
    EXPECT_EQ(A2L::keywordText(0x4002), "ADDRESS_TYPE");
    EXPECT_EQ(A2L::keywordText(0x4003), "ADDR_EPK");
    EXPECT_EQ(A2L::keywordText(0x4086), "VERSION");
    EXPECT_EQ(A2L::keywordText(0x5001), "A2ML");
    EXPECT_EQ(A2L::keywordText(0x5021), "MODULE");
    EXPECT_EQ(A2L::keywordText(0x503E), "VIRTUAL_CHARACTERISTIC");
    // The upper half of the type field is ignored, so the field of a whole object can be passed as
    // it is.
    EXPECT_EQ(A2L::keywordText(0xFFFF5026), "PROJECT");
    // The values just outside the two keyword ranges, 0x4001 to 0x4086 and 0x5001 to 0x503E, and
    // one number type, which has no keyword.
    for (const std::uint32_t outside : {0x4000u, 0x4087u, 0x5000u, 0x503Fu, 0x1204u})
        EXPECT_EQ(A2L::keywordText(outside), "") << outside;

    // The keyword may be in either half: for a holder it is in the upper one, for an object with
    // 0xFFFF on top it is in the lower one.
    EXPECT_EQ(A2L::GenericPtr::keyword(0x50266003), "PROJECT");
    EXPECT_EQ(A2L::GenericPtr::keyword(0xFFFF5026), "PROJECT");
    EXPECT_EQ(A2L::GenericPtr::keyword(0xFFFF1204), "");
    EXPECT_EQ(A2L::Ptr<ObjTestModule>::kType, 0x50216003u);
    EXPECT_EQ(A2L::List<A2L::Integer<unsigned short>>::kType, 0x12026002u);
    // The extra parentheses keep the comma between the template arguments from splitting the macro
    // argument.
    EXPECT_EQ((A2L::Array<A2L::Integer<int>, 5>::kType), 0x10046001u);
    EXPECT_EQ(A2L::Ptr<A2L::String>::kType, 0x00026003u);
}

TEST(A2lObjectModel, FindKeywordMatchesWholeTextsOnly)
{
    const std::string_view table[] = {"A2ML_VERSION", "ASAP2_VERSION", "PROJECT"};
    const struct
    {
        // A prefix of an entry, an entry with a letter added, another case and the empty text all
        // give -1.
        std::string_view text;
        std::int32_t index;
    } cases[] = {{"A2ML_VERSION", 0}, {"ASAP2_VERSION", 1}, {"PROJECT", 2}, {"PROJEC", -1},
                 {"PROJECTS", -1},    {"project", -1},      {"", -1},       {"ZZZ", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(A2L::findKeyword(table, c.text), c.index) << c.text;
    EXPECT_EQ(A2L::findKeyword({}, "PROJECT"), -1);
}

TEST(A2lObjectModel, MembersAreReachedByIndex)
{
    ObjTestModule module(nullptr);
    EXPECT_EQ(module.type, 0xFFFF5021u);
    EXPECT_EQ(module.member(0), &module.name);
    EXPECT_EQ(module.member(1), &module.longIdentifier);
    EXPECT_EQ(module.member(2), nullptr);
    // An optional index gives the holder, which exists even while it is empty; the object inside
    // is reached through index 0 of that holder.
    EXPECT_EQ(module.member(A2L::kOptionalMember), &module.discrete);
    EXPECT_EQ(module.member(A2L::kOptionalMember + 2), &module.matrixDim);
    EXPECT_EQ(module.member(A2L::kOptionalMember + 3), nullptr);
    // Nothing has been created yet, so the holder has no member 0.
    EXPECT_EQ(module.discrete.member(0), nullptr);

    auto& dims = module.matrixDim.create().dims;
    dims.append().value = 4;
    EXPECT_EQ(module.matrixDim.member(0), module.matrixDim.get());
    EXPECT_EQ(module.matrixDim.member(1), nullptr);
    EXPECT_EQ(dims.member(0), &dims[0]);
    EXPECT_EQ(dims.member(1), nullptr);
    // The parent of an element is the object that owns the list, not the list itself. Holders and
    // arrays behave the same way, as the checks below show, so walking up the parents passes from
    // object to object.
    EXPECT_EQ(dims[0].parent, module.matrixDim.get());
    EXPECT_EQ(module.matrixDim->parent, &module);

    A2L::Array<A2L::Integer<int>, 5> offsets(&module);
    EXPECT_EQ(offsets.member(4), &offsets[4]);
    EXPECT_EQ(offsets.member(5), nullptr);
    EXPECT_EQ(offsets[0].parent, &module);
}

TEST(A2lObjectModel, HoldersRefuseMisuse)
{
    A2L::Ptr<ObjTestModule> project(nullptr);
    project.create();
    try
    {
        // A second create() throws and does not replace the first object, so a reference to that
        // object stays valid.
        project.create();
        FAIL();
    }
    catch (const A2L::ObjectAlreadyCreatedError& error)
    {
        EXPECT_STREQ(error.what(), "A2L::ObjectAlreadyCreatedError: MODULE");
        EXPECT_EQ(error.code, 3009);
    }
    A2L::Ptr<A2L::String> text(nullptr);
    text.create();
    EXPECT_THROW(
        {
            try
            {
                text.create();
            }
            catch (const A2L::ObjectAlreadyCreatedError& error)
            {
                // A String has no keyword of its own, so nothing follows the colon.
                EXPECT_STREQ(error.what(), "A2L::ObjectAlreadyCreatedError: ");
                // Passed on so that EXPECT_THROW around the block sees the exception as well.
                throw;
            }
        },
        A2L::ObjectAlreadyCreatedError);

    A2L::Ptr<ObjTestHeader> absent(nullptr);
    // Reading through an empty holder throws an error that can be caught, where a plain null
    // pointer would give undefined behaviour.
    EXPECT_THROW(*absent, A2L::NullOptionalError);
}

TEST(A2lObjectModel, ListsKeepFileOrderAndDuplicatesAreReported)
{
    ulvo::testing::A2lModelText model("/begin MODULE M \"\"\n"
                                      "  /begin HEADER \"a\" /end HEADER\n"
                                      "  DISCRETE\n"
                                      "  /begin HEADER \"b\" /end HEADER\n"
                                      "  DISCRETE\n"
                                      "  /begin HEADER \"c\" /end HEADER\n"
                                      "/end MODULE\n");
    ObjTestModule module(nullptr);
    // A duplicate does not stop the parse: HEADER "c" behind it is still read, but the result is
    // 3009 and not 0.
    EXPECT_EQ(model.parse(module), 3009);
    EXPECT_EQ(model.codes(), std::vector<std::int32_t>{3009});
    EXPECT_EQ(model.diagnostics()[0].message, "symbol: ident, value: DISCRETE");
    EXPECT_EQ(model.diagnostics()[0].location.line, 5);
    // The headers keep the order they had in the file although a DISCRETE stands between them.
    EXPECT_EQ(objTestSummary(module), "M \"\" DISCRETE HEADER(a) HEADER(b) HEADER(c)");
    // Spacing is kept as tokens of its own, and firstToken is the keyword, so the token before it
    // is the line break with its indentation.
    EXPECT_EQ(module.discrete->firstToken->prev()->text(), "\n  ");

    ulvo::testing::A2lModelText again("/begin HEADER \"h\" PROJECT_NO A PROJECT_NO B /end HEADER");
    again.document().setReporter(nullptr);
    A2L::Document& document = again.document();
    A2L::ThrowingReporter throwing;
    // This reporter throws on a report, which ends the parse in the middle. The first PROJECT_NO
    // was stored before that and can still be read.
    document.setReporter(&throwing);
    ObjTestHeader header(nullptr);
    EXPECT_THROW(again.parse(header), A2L::ReporterError);
    EXPECT_EQ(header.projectNo->number.text(), "A");
}

TEST(A2lObjectModel, AMemberPassThatReadsNothingEndsTheLoop)
{
    // Simple members written as blocks, in each kind of holder and nesting; a reporter that does
    // not throw must still see the parse end.
    const struct
    {
        std::string text;
        std::string summary;
    } cases[] = {
        {"/begin MODULE M \"\" /begin DISCRETE /end DISCRETE /end MODULE", "M \"\""},
        {"/begin MODULE M \"\" /begin MATRIX_DIM 1 2 /end MATRIX_DIM /end MODULE", "M \"\""},
        {"/begin MODULE M \"\" DISCRETE /begin DISCRETE /end DISCRETE /end MODULE", "M \"\" DISCRETE"},
        {"/begin MODULE M \"\" /begin HEADER \"h\" /begin PROJECT_NO P /end PROJECT_NO /end HEADER /end "
         "MODULE",
         "M \"\" HEADER(h)"},
    };
    for (const auto& c : cases)
    {
        ulvo::testing::A2lModelText model(c.text);
        ObjTestModule module(nullptr);
        EXPECT_EQ(model.parse(module), 1001) << c.text;
        EXPECT_EQ(objTestSummary(module), c.summary) << c.text;
        const auto& reports = model.diagnostics();
        // Further reports may follow as the enclosing blocks end, so the expected message is
        // looked for anywhere in the list.
        EXPECT_TRUE(std::any_of(reports.begin(), reports.end(),
                                [](const A2L::Diagnostic& report)
                                { return report.message == "Expected end, got symbol: begin"; }))
            << c.text;
    }
}

TEST(A2lObjectModel, TheEndOfTheTokensInsideABlock)
{
    // A text that ends exactly with the last member gives no report. A newline or comment after it
    // is a token still to be read where "/end" was expected, and gives 1001. An unknown keyword
    // gives two codes.
    const struct
    {
        std::string text;
        std::vector<std::int32_t> codes;
    } cases[] = {
        {"/begin MODULE M \"\" DISCRETE", {}},
        {"/begin MODULE M \"\" DISCRETE\n", {1001}},
        {"/begin MODULE M \"\" DISCRETE /* c */", {1001}},
        {"/begin MODULE M \"\" UNKNOWN 1 /end MODULE", {1001, 3005}},
    };
    for (const auto& c : cases)
    {
        ulvo::testing::A2lModelText model(c.text);
        ObjTestModule module(nullptr);
        model.parse(module);
        EXPECT_EQ(model.codes(), c.codes) << c.text;
        // The case with two codes has no DISCRETE in its text; the others must have kept theirs.
        EXPECT_TRUE(module.discrete || c.codes.size() == 2) << c.text;
    }
}

TEST(A2lObjectModel, UnchangedModelsWriteBackByteForByte)
{
    // Members in table order, out of it, with a dropped duplicate, with comments and odd spacing.
    const std::string texts[] = {
        "/begin MODULE M \"m\"\n  DISCRETE\n  /begin HEADER \"h\"\n    MAX_REFRESH 0x1 10\n    PROJECT_NO P\n"
        "  /end HEADER\n  MATRIX_DIM 1 2 3\n/end MODULE\n",
        "/begin MODULE M \"m\"\n  MATRIX_DIM 1\n  /begin HEADER \"h\" PROJECT_NO P MAX_REFRESH 1 10 /end "
        "HEADER\n"
        "  DISCRETE\n/end MODULE",
        "/begin MODULE M \"m\" /* c */ MATRIX_DIM 1 DISCRETE // x\n MATRIX_DIM 7 DISCRETE\n"
        "/begin HEADER \"a\" /end HEADER /end MODULE\r\n",
        "/begin MODULE M \"\" /begin HEADER \"\" PROJECT_NO P PROJECT_NO Q /end HEADER MATRIX_DIM /end "
        "MODULE",
    };
    for (const auto& text : texts)
    {
        ulvo::testing::A2lModelText model(text);
        ObjTestModule module(nullptr);
        model.parse(module);
        const std::size_t count = model.document().count();
        EXPECT_EQ(model.write(module), text);
        // An equal count shows that the write reused the tokens and did not insert or remove any.
        EXPECT_EQ(model.document().count(), count) << text;
    }
}

TEST(A2lObjectModel, ChangedModelsWriteTextThatReadsBackEqual)
{
    const std::string texts[] = {
        "/begin MODULE M \"m\"\n  MATRIX_DIM 1\n  /begin HEADER \"h\" PROJECT_NO P /end HEADER\n/end "
        "MODULE\n",
        "/begin MODULE M \"m\"\n  /begin HEADER \"h\" /end HEADER\n  DISCRETE\n  MATRIX_DIM 0x10\n/end "
        "MODULE",
        "/begin MODULE M \"m\" /end MODULE",
    };
    for (const auto& text : texts)
    {
        ulvo::testing::A2lModelText model(text);
        ObjTestModule module(nullptr);
        model.parse(module);
        // Dots and brackets are allowed in an identifier. The quotes and the tab in the next text
        // have to be escaped on writing, or the text would not read back as one string.
        module.name.setText("Renamed.x[2]");
        module.longIdentifier.setText("with \"quotes\"\tand tab");
        // create() throws when the member exists, so it is called for absent members. MAX_REFRESH
        // below needs no such test, because none of the texts contains it.
        if (!module.discrete)
            module.discrete.create();
        // Works on the first header or adds one, so the same edits cover a block that was read and
        // a block that is new.
        auto& header = module.headers.empty() ? module.headers.append() : module.headers[0];
        header.comment.setText("new");
        header.maxRefresh.create().rate.value = 1000;
        if (!header.projectNo)
            header.projectNo.create().number.setText("NEW");
        if (!module.matrixDim)
            module.matrixDim.create();
        module.matrixDim->dims.append().value = 9;
        // Appended last, when the reference to the first header is no longer used.
        module.headers.append().comment.setText("second");

        const std::string written = model.write(module);
        ulvo::testing::A2lModelText reread(written);
        ObjTestModule copy(nullptr);
        // Zero and an empty list of codes: the edited text must be fully valid, not just readable.
        EXPECT_EQ(reread.parse(copy), 0) << written;
        EXPECT_TRUE(reread.codes().empty()) << written;
        EXPECT_EQ(objTestSummary(copy), objTestSummary(module)) << written;
        // Written again, nothing more is inserted.
        EXPECT_EQ(model.write(module), written);
    }
}

TEST(A2lObjectModel, NewMembersFollowTheirTablePredecessor)
{
    ulvo::testing::A2lModelText model("/begin MODULE M \"\"\n  MATRIX_DIM 1\n/end MODULE");
    ObjTestModule module(nullptr);
    model.parse(module);
    module.headers.append();
    // The new HEADER goes in front of MATRIX_DIM, which follows it in the table. DISCRETE, its
    // predecessor, is absent, so it lands right behind the parameters.
    EXPECT_EQ(model.write(module),
              "/begin MODULE M \"\"\n  /begin HEADER \"\"\n  /end HEADER\n  MATRIX_DIM 1\n/end MODULE");

    ulvo::testing::A2lModelText last("/begin MODULE M \"\"\n  DISCRETE\n/end MODULE\n");
    ObjTestModule other(nullptr);
    last.parse(other);
    other.matrixDim.create().dims.append().value = 3;
    // MATRIX_DIM comes after DISCRETE in the table and is placed between it and "/end", using the
    // line breaks and indentation of a new member.
    EXPECT_EQ(last.write(other), "/begin MODULE M \"\"\n  DISCRETE\n  MATRIX_DIM\n    3\n/end MODULE\n");
}

TEST(A2lObjectModel, ModelsBuiltInCodeAreLaidOutByKind)
{
    ObjTestModule module(nullptr);
    module.name.setText("M");
    module.longIdentifier.setText("x");
    module.discrete.create();
    auto& header = module.headers.append();
    header.comment.setText("c");
    // PROJECT_NO is created before MAX_REFRESH but written after it, as the table says.
    header.projectNo.create().number.setText("P");
    auto& refresh = header.maxRefresh.create();
    refresh.unit.value = 3;
    refresh.rate.value = 10;
    module.matrixDim.create().dims.append().value = 1;
    module.matrixDim->dims.append().value = 2;

    ulvo::testing::A2lModelText model;
    // The layout depends on the kind of member: a first parameter such as M or "c" stays on the
    // line of its keyword, further ones go on lines of their own, and nested members are indented
    // by two more blanks.
    EXPECT_EQ(model.write(module), "/begin MODULE M\n  \"x\"\n  DISCRETE\n  /begin HEADER \"c\"\n"
                                   "    MAX_REFRESH 3\n      10\n    PROJECT_NO P\n  /end HEADER\n"
                                   "  MATRIX_DIM\n    1\n    2\n/end MODULE");

    ObjTestModule unnamed(nullptr);
    ulvo::testing::A2lModelText empty;
    // A name has no default, so an empty one is refused, while an empty string parameter is
    // written as "".
    EXPECT_THROW(empty.write(unnamed), A2L::IllegalIdentifierError);
}

TEST(A2lObjectModel, CutAndGarbledTextsEndWithA2lErrorsOnly)
{
    const std::string text = "/begin MODULE M \"m\" /* c */\n  DISCRETE\n  /begin HEADER \"h\\t\"\n"
                             "    MAX_REFRESH 0x1 10 PROJECT_NO P.x[1]\n  /end HEADER\n  MATRIX_DIM 1 2 3\n"
                             "  /begin DISCRETE /end DISCRETE MATRIX_DIM 4\n/end MODULE\n";
    std::vector<std::string> inputs;
    // The upper bound is included, so the inputs range from the empty text to the whole one, cut
    // at each byte in between.
    for (std::size_t cut = 0; cut <= text.size(); ++cut)
        inputs.push_back(text.substr(0, cut));
    std::mt19937 random(97);
    for (int i = 0; i < 300; ++i)
    {
        // One to four characters are replaced in a copy. The literal has 13 characters, so the
        // index 0 to 12 does not reach its terminating zero. The characters are ones with a
        // meaning in the syntax, which breaks tokens more often than random letters would.
        std::string garbled = text;
        for (int edits = 1 + static_cast<int>(random() % 4); edits > 0; --edits)
            garbled[random() % garbled.size()] = " \"/{}0x-.eAZ\\"[random() % 13];
        inputs.push_back(std::move(garbled));
    }
    for (const auto& input : inputs)
    {
        // Every report recorded: the parse must end, and writing either works or refuses.
        ulvo::testing::A2lModelText model(input);
        ObjTestModule module(nullptr);
        // Not inside a try block: with reports merely recorded, the parse itself must not throw,
        // whatever the input.
        model.parse(module);
        try
        {
            model.write(module);
        }
        catch (const A2L::Error&)
        {
        }
        // The first error thrown.
        ulvo::testing::A2lModelText strict(input);
        // The same input once more with a reporter that throws, so that the parse is also left at
        // the first problem it meets.
        A2L::ThrowingReporter throwing;
        strict.document().setReporter(&throwing);
        ObjTestModule again(nullptr);
        try
        {
            strict.parse(again);
        }
        catch (const A2L::ReporterError&)
        {
        }
    }
}

TEST(A2lObjectModel, BlocksEndWithTheirOwnNameWhateverNowFollowsTheirEnd)
{
    // HEADER's closing name renamed, or removed so that MODULE's follows HEADER's "/end".
    const struct
    {
        bool remove;
        std::string written;
    } cases[] = {
        {false, "/begin MODULE M \"\"\n  /begin HEADER \"h\"\n  /end\n  HEADER OTHER\n/end MODULE\n"},
        {true, "/begin MODULE M \"\"\n  /begin HEADER \"h\"\n  /end\n  HEADER \n/end MODULE\n"},
    };
    for (const auto& c : cases)
    {
        ulvo::testing::A2lModelText model(
            "/begin MODULE M \"\"\n  /begin HEADER \"h\"\n  /end HEADER\n/end MODULE\n");
        ObjTestModule module(nullptr);
        ASSERT_EQ(model.parse(module), 0);
        A2L::Token* closing = model.document().head();
        // Finds the HEADER that follows an "/end", not the one after "/begin". The kind of the
        // last token that is not trivia is remembered, because a blank stands between "/end" and
        // the name.
        for (A2L::Symbol before = A2L::Symbol::undefined; closing; closing = closing->next())
        {
            if (before == A2L::Symbol::end && closing->equals("HEADER"))
                break;
            if (!closing->isTrivia())
                before = closing->kind();
        }
        // Guards the two calls below, which need a token that was found.
        ASSERT_NE(closing, nullptr);
        if (c.remove)
            model.document().remove(closing);
        else
            closing->setText("OTHER");
        // The writer checks the token after "/end" and, when it is not HEADER, inserts the name
        // directly behind "/end" on a new line. What stood there follows: the old blank and OTHER
        // in the first case, the blank alone in the second. The "/end MODULE" of the outer block
        // must not be taken for the inner one.
        EXPECT_EQ(model.write(module), c.written) << c.remove;
    }
}
