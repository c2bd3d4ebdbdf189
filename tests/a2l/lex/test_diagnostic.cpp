#include "a2l_diagnostic.h"
#include "a2l_errors.h"
#include "a2l_symbol.h"

#include <gtest/gtest.h>

namespace
{

A2L::Location a2lTestLocation(const std::string& file, int line, int column)
{
    A2L::Location location;
    location.file = file;
    location.line = line;
    location.column = column;
    return location;
}

} // namespace

TEST(A2lReporters, ThrowingReporterStopsOnErrorsOnly)
{
    A2L::ThrowingReporter reporter;
    EXPECT_NO_THROW(reporter.report(A2L::makeDiagnostic(4003, a2lTestLocation("x", 1, 1), "w")));
    EXPECT_NO_THROW(reporter.report(A2L::makeDiagnostic(0, {}, "")));
    try
    {
        reporter.report(A2L::makeDiagnostic(3009, a2lTestLocation("C:\\x.a2l", 12, 5), "M"));
        FAIL() << "no exception";
    }
    catch (const A2L::ReporterError& e)
    {
        EXPECT_EQ(e.code, 3009);
        EXPECT_STREQ(e.what(), "C:\\x.a2l (12,5): Object already created: M");
        EXPECT_EQ(e.diagnostic.message, "M");
    }
}

TEST(A2lReporters, LastErrorReporterKeepsTheLatestWhateverItsCode)
{
    A2L::LastErrorReporter reporter;
    EXPECT_EQ(reporter.last().code, 0);
    reporter.report(A2L::makeDiagnostic(1001, a2lTestLocation("a", 2, 3), "error"));
    reporter.report(A2L::makeDiagnostic(4002, a2lTestLocation("a", 4, 1), "warning"));
    EXPECT_EQ(reporter.last().code, 4002);
    EXPECT_EQ(A2L::formatDiagnostic(reporter.last()),
              "a (4,1): Inexact floating point type conversion: warning");
}

TEST(A2lReporters, CodeNamesAndLocations)
{
    EXPECT_STREQ(A2L::codeName(0), "None");
    EXPECT_STREQ(A2L::codeName(2500), "Error");
    EXPECT_STREQ(A2L::codeName(3013), "Error");
    EXPECT_STREQ(A2L::codeName(3003), "Attemped to access null Ptr field");
    EXPECT_STREQ(A2L::codeName(4008), "Ignored IF_DATA");
    EXPECT_STREQ(A2L::codeName(4009), "Invalid String Length");
    EXPECT_EQ(A2L::formatLocation(a2lTestLocation("f", 12, 0), "t"), "t");
    EXPECT_EQ(A2L::formatLocation(a2lTestLocation("f", 0, 4), "t"), "t");
    EXPECT_EQ(A2L::formatLocation(a2lTestLocation("f", 7, 4), "t"), "f (7,4): t");
}

TEST(A2lErrors, TextsCodesAndFields)
{
    const A2L::IncludeError include(a2lTestLocation("main.a2l", 3, 1), 3000, "sub.a2l");
    EXPECT_STREQ(include.what(), "main.a2l (3,1): including file: \"sub.a2l\"");
    EXPECT_EQ(include.code, 3000);
    EXPECT_EQ(include.path, "sub.a2l");
    EXPECT_EQ(include.line, 3);

    const A2L::UnexpectedSymbolError unexpected(a2lTestLocation("m", 1, 2), A2L::Symbol::ident,
                                                A2L::Symbol::string, "abc");
    EXPECT_STREQ(unexpected.what(),
                 "m (1,2): SyntaxError: Unexpected symbol: string \"abc\". Expected ident");
    EXPECT_EQ(unexpected.code, 1001);
    EXPECT_EQ(unexpected.message, "SyntaxError: Unexpected symbol: string \"abc\". Expected ident");
    const A2L::UnexpectedSymbolError copy = unexpected;
    EXPECT_EQ(copy.expected, A2L::Symbol::ident);
    EXPECT_STREQ(copy.what(), unexpected.what());

    const struct
    {
        A2L::Error error;
        const char* text;
        int code;
    } cases[] = {
        {A2L::IllegalIdentifierError("a b"), "A2L::IllegalIdentifier: \"a b\"", 3011},
        {A2L::EncodingError("bad"), "EncodingError: bad", 1002},
        {A2L::InternalError("oops"), "A2L::InternalError: oops", 1},
        {A2L::NodeNotBoundError(), "A2L::NodeNotBoundError", 3002},
        {A2L::NullOptionalError(), "A2L::NullOptionalError", 3003},
        {A2L::ObjectAlreadyCreatedError("ECU"), "A2L::ObjectAlreadyCreatedError: ECU", 3009},
        {A2L::EnumClassNotDefinedError("DataType"), "A2L::EnumClassNotDefinedError: DataType", 3006},
        {A2L::EnumInvalidIdentifierError("UBYT"), "A2L::EnumInvalidIdentifierError: UBYT", 3007},
        {A2L::EnumValueNotSet("t"), "A2L::EnumValueNotSet: t", 3012},
    };
    for (const auto& c : cases)
    {
        EXPECT_STREQ(c.error.what(), c.text);
        EXPECT_EQ(c.error.code, c.code) << c.text;
    }
    EXPECT_STREQ(A2L::bad_numeric_cast().what(), "bad_numeric_cast");
}

TEST(A2lSymbols, PrintedFormsAndUnknownValues)
{
    EXPECT_STREQ(A2L::to_string(A2L::Symbol::undefined), "undefined");
    EXPECT_STREQ(A2L::to_string(A2L::Symbol::whitespace), "whitespace");
    EXPECT_STREQ(A2L::to_string(A2L::Symbol::semicolon), ";");
    EXPECT_STREQ(A2L::to_string(A2L::Symbol::arrow), "->");
    EXPECT_STREQ(A2L::to_string(A2L::Symbol::tilde), "~");
    EXPECT_STREQ(A2L::to_string(A2L::Symbol::array_dim), "array_dim");
    EXPECT_THROW(A2L::to_string(static_cast<A2L::Symbol>(32)), A2L::InternalError);
}

namespace
{

TEST(A2lLocationMessage, NeedsBothLineAndColumn)
{
    EXPECT_EQ(A2L::locationMessage(a2lTestLocation("m.a2l", 12, 5), "bad"), "m.a2l (12,5): bad");
    EXPECT_EQ(A2L::locationMessage(a2lTestLocation("m.a2l", 12, 0), "bad"), "bad");
    EXPECT_EQ(A2L::locationMessage(a2lTestLocation("m.a2l", 0, 5), "bad"), "bad");
}

} // namespace
