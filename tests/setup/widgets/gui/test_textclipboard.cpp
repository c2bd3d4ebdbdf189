/*
 * Copies a value and text table from one editor and pastes it into another through the desktop
 * clipboard, checking the exact text in between.
 */
#include "editor_fixture.h"

#include "setup_functionstringeditor.h"

#include <gtest/gtest.h>

namespace ryn::testing
{
namespace
{

using SystemTextClipboard = EditorFixture;

// The desktop's own clipboard, owned by this process under the test's X server.
TEST_F(SystemTextClipboard, CopiedRowsPasteBackThroughTheDesktopClipboard)
{
    ulvocom::FunctionString table;
    table.setEntries({{ulvocom::Var::fromDouble(-0.25), ulvocom::Var(), L"Cold \U0001F9CA"},
                      {ulvocom::Var::fromDouble(1234567.8), ulvocom::Var(), L"Hot"}});
    auto copying = std::make_unique<FunctionStringEditor>(frame, table);
    copying->onCopy();
    copying.reset();

    // The copying editor is already gone, so the text must outlive it.
    const std::optional<ulvo::String> held = TextClipboard::system().text();
    ASSERT_TRUE(held);
    EXPECT_EQ(*held, ulvo::String(L"Value\tText\n-0.25\tCold \U0001F9CA\n1234567.8\tHot\n"));

    auto pasting = std::make_unique<FunctionStringEditor>(frame, ulvocom::FunctionString());
    pasting->onPaste();
    // Three lines were held but two rows arrive, because the heading line is not pasted as data.
    ASSERT_EQ(pasting->rows().count(), 2);
    EXPECT_EQ(pasting->rows().element(0).a.toDouble(), -0.25);
    EXPECT_EQ(pasting->rows().element(0).text, L"Cold \U0001F9CA");
    EXPECT_EQ(pasting->rows().element(1).a.toDouble(), 1234567.8);

    // Mixed line endings must come back exactly as they were set.
    EXPECT_TRUE(TextClipboard::system().setText(L"A\r\nB\rC\n"));
    EXPECT_EQ(TextClipboard::system().text().value_or(L"none"), L"A\r\nB\rC\n");
}

} // namespace
} // namespace ryn::testing
