/*
 * Checks how link messages of the kernel's rtnetlink interface are built and read for CAN
 * interfaces. Most tests work on byte vectors alone: kernelLinkAnswer assembles an answer by hand,
 * and parseLinkAnswer has to find the kind and the bit rate in its nested attributes. The last
 * test talks to the running kernel through exchange.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <linux/can/netlink.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>

#include <net/if.h>

#include "devices/can_netlink.h"

namespace
{

// An answer the kernel could give: RTM_NEWLINK, an unrelated attribute, then the link info.
std::vector<std::uint8_t> kernelLinkAnswer(const char* kind, std::uint32_t bitRate)
{
    std::vector<std::uint8_t> bytes(NLMSG_LENGTH(sizeof(ifinfomsg)));
    // Appends one attribute and returns its offset, not a pointer, because a later resize may move
    // the buffer. RTA_SPACE includes the padding to 4 bytes while the stored length leaves it out:
    // "vcan" with its NUL is 5 bytes, so the header says 9 and the vector grows by 12.
    auto put = [&bytes](std::uint16_t type, const void* payload, std::size_t size)
    {
        const std::size_t start = bytes.size();
        bytes.resize(start + RTA_SPACE(size));
        rtattr head{static_cast<std::uint16_t>(RTA_LENGTH(size)), type};
        std::memcpy(bytes.data() + start, &head, sizeof head);
        if (size)
            std::memcpy(bytes.data() + start + RTA_LENGTH(0), payload, size);
        return start;
    };
    const std::uint32_t mtu = 16;
    put(IFLA_MTU, &mtu, sizeof mtu);
    // Put in as an empty container; its length is corrected once its children are in place.
    const std::size_t linkInfo = put(IFLA_LINKINFO, nullptr, 0);
    put(IFLA_INFO_KIND, kind, std::strlen(kind) + 1);
    const std::size_t data = put(IFLA_INFO_DATA, nullptr, 0);
    can_bittiming timing{};
    timing.bitrate = bitRate;
    timing.sample_point = 875;
    put(IFLA_CAN_BITTIMING, &timing, sizeof timing);
    // Both containers reach to the end of the message, so each length is the total size minus the
    // container's own offset. This must come after the last put, or the length would leave
    // children out.
    reinterpret_cast<rtattr*>(bytes.data() + data)->rta_len = static_cast<std::uint16_t>(bytes.size() - data);
    reinterpret_cast<rtattr*>(bytes.data() + linkInfo)->rta_len =
        static_cast<std::uint16_t>(bytes.size() - linkInfo);
    auto* header = reinterpret_cast<nlmsghdr*>(bytes.data());
    header->nlmsg_len = static_cast<std::uint32_t>(bytes.size());
    header->nlmsg_type = RTM_NEWLINK;
    return bytes;
}

TEST(CanNetlink, ReadsTheBitRateOfACanLinkOnly)
{
    const auto can = kernelLinkAnswer("can", 500000);
    const auto info = platform::devices::canlink::parseLinkAnswer(can.data(), can.size());
    EXPECT_EQ(info.kind, "can");
    EXPECT_EQ(info.bitRate, 500000u);

    // The timing attribute is the same as before, so the rate must be dropped because of the kind
    // and not because data is lacking.
    const auto vcan = kernelLinkAnswer("vcan", 500000);
    EXPECT_EQ(platform::devices::canlink::parseLinkAnswer(vcan.data(), vcan.size()).bitRate, 0u);
}

TEST(CanNetlink, CutAnswersNeverReadPastTheirEnd)
{
    auto bytes = kernelLinkAnswer("can", 250000);
    // Tries each proper prefix, from no bytes to one byte short.
    for (std::size_t size = 0; size < bytes.size(); ++size)
    {
        std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        // The header is made to agree with the cut size, so a mismatch there can't give the cut
        // away and the attribute lengths have to be checked. A prefix shorter than the header has
        // no room for this.
        if (size >= sizeof(nlmsghdr))
            reinterpret_cast<nlmsghdr*>(cut.data())->nlmsg_len = static_cast<std::uint32_t>(size);
        EXPECT_EQ(platform::devices::canlink::parseLinkAnswer(cut.data(), cut.size()).bitRate, 0u) << size;
    }
}

TEST(CanNetlink, BitTimingRequestCarriesTheRatesInNestedCanData)
{
    const auto request = platform::devices::canlink::setBitTimingRequest(5, 42, 500000, 2000000);
    const auto* header = reinterpret_cast<const nlmsghdr*>(request.data());
    EXPECT_EQ(header->nlmsg_len, request.size());
    EXPECT_EQ(header->nlmsg_seq, 42u);
    EXPECT_EQ(header->nlmsg_flags, NLM_F_REQUEST | NLM_F_ACK);
    EXPECT_EQ(reinterpret_cast<const ifinfomsg*>(NLMSG_DATA(header))->ifi_index, 5);

    // The request reads back as a link answer of kind "can" with the nominal rate.
    std::vector<std::uint8_t> asAnswer = request;
    // A request and an answer share the same layout, so changing the type is enough to let the
    // parser check the nesting.
    reinterpret_cast<nlmsghdr*>(asAnswer.data())->nlmsg_type = RTM_NEWLINK;
    const auto info = platform::devices::canlink::parseLinkAnswer(asAnswer.data(), asAnswer.size());
    EXPECT_EQ(info.kind, "can");
    EXPECT_EQ(info.bitRate, 500000u);
}

TEST(CanNetlink, TheKernelAnswersALinkQuery)
{
    // The loopback link exists everywhere; it is not a CAN link, so it has no bit rate.
    const int loopback = static_cast<int>(if_nametoindex("lo"));
    // if_nametoindex returns 0 when there is no such interface.
    ASSERT_NE(loopback, 0);
    platform::devices::canlink::Message answer;
    ASSERT_EQ(platform::devices::canlink::exchange(platform::devices::canlink::getLinkRequest(loopback, 7),
                                                   &answer),
              0);
    ASSERT_FALSE(answer.empty());
    const auto info = platform::devices::canlink::parseLinkAnswer(answer.data(), answer.size());
    EXPECT_NE(info.kind, "can");
    EXPECT_EQ(info.bitRate, 0u);
    // The index is meant to match no link. The kernel's refusal comes back as a positive errno
    // value, where success gives 0.
    EXPECT_EQ(
        platform::devices::canlink::exchange(platform::devices::canlink::getLinkRequest(999999, 8), &answer),
        ENODEV);
}

} // namespace
