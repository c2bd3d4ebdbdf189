/*
 * Builds small ulvo log documents in memory, writes them to a scratch folder and reads them back
 * through a session. A test shapes a stream, wraps it with singleStreamDocument and hands the
 * document to open or openError of the fixture. Both replace the fixture's session, and stream and
 * record look into whichever session came last, so one of the two has to run first.
 */
#pragma once
// Opening generated ulvo logs in the reader's tests.
#include "setup_item.h"
#include "ulvolog_session.h"

#include "log_sampleblock.h"

#include "../../support/scratch_folder.h"
#include "../../support/ulvo_log_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

namespace ryn::testing
{

inline std::vector<std::uint64_t> rampValues(std::uint64_t count, std::uint64_t from = 0)
{
    std::vector<std::uint64_t> values(count);
    std::iota(values.begin(), values.end(), from);
    return values;
}

// One run, one record of one log group, one stream carrying `channel`.
inline UlvoLogDocument singleStreamDocument(UlvoLogStreamSpec stream, UlvoLogLogGroup group = {},
                                            std::uint64_t frequency = 1000000)
{
    UlvoLogDocument document;
    document.frequency = frequency;
    document.logGroups = {group};
    UlvoLogRecordSpec record;
    // A stream given without channels gets one named Value, so a test that cares only about
    // samples can leave them out.
    if (stream.channels.empty())
        stream.channels.push_back(UlvoLogChannel{.name = "Value"});
    record.streams.push_back(std::move(stream));
    UlvoLogRunSpec run;
    // The run lasts ten times the frequency, so the default of 1000000 gives 10000000 ticks.
    run.durationTicks = frequency * 10;
    run.groups.push_back(UlvoLogGroupSpec{0, {std::move(record)}});
    document.runs.push_back(std::move(run));
    return document;
}

class UlvoLogDocumentTest : public ::testing::Test
{
protected:
    // Writes and opens; the session stays open for the test.
    UlvoLogSession& open(const UlvoLogDocument& document)
    {
        m_path = m_folder / ("log" + std::to_string(++m_count) + ".ulvolog");
        UlvoLogWriter::write(document, m_path);
        // The old session is destroyed here, so references taken from an earlier open are no
        // longer valid.
        m_session = std::make_unique<UlvoLogSession>();
        EXPECT_TRUE(m_session->open(ulvo::String(m_path))) << m_session->errorText().ToStdString();
        return *m_session;
    }

    // The open failure's text.
    std::string openError(const UlvoLogDocument& document)
    {
        m_path = m_folder / ("bad" + std::to_string(++m_count) + ".ulvolog");
        UlvoLogWriter::write(document, m_path);
        m_session = std::make_unique<UlvoLogSession>();
        EXPECT_FALSE(m_session->open(ulvo::String(m_path)));
        return m_session->errorText().ToStdString();
    }

    const UlvoLogStream& stream(std::size_t run = 0, std::size_t index = 0) const
    {
        return m_session->runs().at(run)->groupData().at(0)->records().at(0)->streams().at(index);
    }

    const UlvoLogRecord& record(std::size_t run = 0) const
    {
        return *m_session->runs().at(run)->groupData().at(0)->records().at(0);
    }

    // Declared before the session, so the session is destroyed first and the folder outlives it.
    ulvo::testing::ScratchFolder m_folder;
    std::string m_path;
    std::unique_ptr<UlvoLogSession> m_session;
    int m_count = 0;
};

// A block asking for times and raw bytes of `elementSize`-byte samples.
inline SampleBlock rawBlock(std::uint64_t capacity, std::uint32_t elementSize, bool withTimes = true)
{
    RawSampleLayout layout;
    // The sample size is added to 0x8000, so 4-byte samples ask for type 0x8004.
    layout.decodeRawType = static_cast<std::int32_t>(0x8000 + elementSize);
    layout.recordSize = elementSize;
    SampleBlock block;
    block.setLayout(layout);
    block.resize(capacity, withTimes);
    return block;
}

} // namespace ryn::testing
