#include "a2l_terminal.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

// Nodes of models built on several threads at once, of several sizes, freed in any order: each
// live node keeps its own memory and its own contents.
TEST(A2lObjectPool, NodesOfConcurrentModelsKeepTheirOwnMemory)
{
    constexpr int kThreads = 4;
    constexpr int kNodes = 20000;
    std::vector<std::vector<std::unique_ptr<A2L::Object>>> models(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [t, &model = models[t]]
            {
                for (int i = 0; i < kNodes; ++i)
                {
                    if (i % 3 == 0)
                    {
                        auto number = std::make_unique<A2L::Integer<std::int64_t>>(nullptr);
                        number->value = t * kNodes + i;
                        model.push_back(std::move(number));
                    }
                    else
                    {
                        auto name = std::make_unique<A2L::Identifier>(nullptr);
                        name->setText("n" + std::to_string(t * kNodes + i));
                        model.push_back(std::move(name));
                    }
                    // Frees every fifth node at once, so that later ones reuse its memory.
                    if (i % 5 == 4)
                        model[model.size() - 3].reset();
                }
            });
    for (auto& thread : threads)
        thread.join();

    std::set<const A2L::Object*> seen;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kNodes; ++i)
        {
            const A2L::Object* node = models[t][i].get();
            if (!node)
                continue;
            EXPECT_TRUE(seen.insert(node).second);
            if (i % 3 == 0)
                EXPECT_EQ(static_cast<const A2L::Integer<std::int64_t>*>(node)->value, t * kNodes + i);
            else
                EXPECT_EQ(static_cast<const A2L::Identifier*>(node)->text(),
                          "n" + std::to_string(t * kNodes + i));
        }
    EXPECT_GT(seen.size(), std::size_t(kThreads * kNodes / 2));
}
