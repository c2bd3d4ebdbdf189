// The RK3 processor's source tables and the setup layout number a setup's sources alike.
#include "loggers_setuptables.h"
#include "vmf_rk3setuplayout.h"

#include <gtest/gtest.h>

namespace
{

TEST(Rk3LayoutNumbering, ProcessorTablesAndLayoutAgree)
{
    Brindle5::LegacySession session;
    session.create();
    BL5_appendItems(session.root(), 30, 1);
    BL5_Item logger = BL5_getItem(session.root(), 30, 0);
    const std::uint16_t kinds[] = {3, 0, 2, 1, 0, 3, 6, 2, 1, 0, 3};
    for (const std::uint16_t kind : kinds)
    {
        BL5_appendItems(logger, 100, 1);
        BL5_Item item = BL5_getItem(logger, 100, BL5_getItemCount(logger, 100) - 1);
        BL5_setValue(item, 1051, &kind, sizeof kind);
    }
    ryn::LoggerSetupTables tables;
    tables.load(logger);
    ryn::RK3SetupLayout layout;
    layout.load(logger);

    // The processor reads narrow codes through kinds0and2, kind1 and kind3 by the layout's index.
    ASSERT_EQ(tables.kinds0and2, layout.allCanInputs);
    for (std::size_t i = 0; i < tables.kinds0and2.size(); ++i)
        EXPECT_EQ(layout.sources[tables.kinds0and2[i]].index, i);
    ASSERT_EQ(tables.kind1, layout.serialSources);
    for (std::size_t i = 0; i < tables.kind1.size(); ++i)
        EXPECT_EQ(layout.sources[tables.kind1[i]].index, i);
    ASSERT_EQ(tables.kind3, layout.analogueSources);
    for (std::size_t i = 0; i < tables.kind3.size(); ++i)
        EXPECT_EQ(layout.sources[tables.kind3[i]].index, i);
    // Wide codes: kind0 and kind2 by the per-port number.
    for (std::size_t i = 0; i < tables.kind0.size(); ++i)
        EXPECT_EQ(layout.sources[tables.kind0[i]].localIndex, i);
    for (std::size_t i = 0; i < tables.kind2.size(); ++i)
        EXPECT_EQ(layout.sources[tables.kind2[i]].localIndex, i);
}

} // namespace
