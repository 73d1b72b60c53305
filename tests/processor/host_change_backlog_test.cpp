// The host's changes kept for a later block: replayed in the order sent, commands counted,
// nothing lost when the host keeps the state away for long, forgotten after a restore.
#include "processor/HostChangeBacklog.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using namespace Steinberg::Vst;
using Change = std::pair<int32_t, float>;

std::vector<Change> replayed(HostChangeBacklog& backlog, uint32_t serial)
{
    std::vector<Change> changes;
    backlog.replay(serial, [&](int32_t id, float value) { changes.emplace_back(id, value); });
    return changes;
}

TEST(HostChangeBacklog, ReplaysInTheOrderSentWithRepeatedCommandsAndThenForgets)
{
    HostChangeBacklog backlog;
    const std::vector<Change> sent = {{NextPreset, 0.0f}, {OutputGain, 0.3f}, {Undo, 0.0f}, {Undo, 0.0f},
                                      {DecayTime, 0.5f},  {AB, 1.0f},         {DecayTime, 0.6f}};
    for (const auto& [id, value] : sent)
        backlog.keep(id, value, 0);
    backlog.keep(99, 1.0f, 0);  // no such id
    EXPECT_EQ(replayed(backlog, 0), sent);
    EXPECT_TRUE(backlog.empty());
    EXPECT_TRUE(replayed(backlog, 0).empty());
}

TEST(HostChangeBacklog, ARestoreForgetsWhatCameBeforeIt)
{
    HostChangeBacklog backlog;
    backlog.keep(DecayTime, 0.2f, 0);
    backlog.keep(NextRoom, 0.0f, 0);
    EXPECT_TRUE(replayed(backlog, 1).empty()) << "a restore came between keeping and replaying";

    backlog.keep(DecayTime, 0.2f, 1);
    backlog.keep(RoomSize, 0.4f, 2);  // kept after a second restore
    EXPECT_EQ(replayed(backlog, 2), (std::vector<Change>{{RoomSize, 0.4f}}));
}

// Past the ordered capacity a change joins the latest kept change of its id; an id not kept yet
// still gets an entry, so no change is lost.
TEST(HostChangeBacklog, PastItsCapacityAChangeJoinsTheLatestOfItsId)
{
    HostChangeBacklog backlog;
    for (int32_t n = 0; n < HostChangeBacklog::kOrderedCapacity; ++n)
        backlog.keep(n % 2 == 0 ? DecayTime : NextRoom, static_cast<float>(n), 0);
    backlog.keep(NextRoom, 0.0f, 0);       // a second NextRoom for the last entry
    backlog.keep(DecayTime, 0.75f, 0);     // replaces the last DecayTime value
    backlog.keep(RoomSize, 0.25f, 0);      // new: an entry of its own
    backlog.keep(RoomSize, 0.5f, 0);       // joins it

    int nextRooms = 0;
    std::vector<Change> values;
    backlog.replay(0, [&](int32_t id, float value) {
        if (id == NextRoom)
            ++nextRooms;
        else
            values.emplace_back(id, value);
    });
    EXPECT_EQ(nextRooms, HostChangeBacklog::kOrderedCapacity / 2 + 1);
    ASSERT_EQ(values.size(), static_cast<size_t>(HostChangeBacklog::kOrderedCapacity / 2 + 1));
    EXPECT_EQ(values[values.size() - 2], Change(DecayTime, 0.75f));
    EXPECT_EQ(values.back(), Change(RoomSize, 0.5f));
}

}  // namespace
