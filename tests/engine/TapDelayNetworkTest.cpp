#include "engine/TapDelayNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <numeric>
#include <ostream>
#include <random>
#include <vector>

namespace {

// One channel, one line unless told otherwise; taps given per call.
class TapNetwork : public ::testing::Test
{
protected:
    void SetUp() override
    {
        net.setSampleRate(48000.0f);
        net.allocate(2, 100);
        net.setNumChannels(1);
        net.setNumLines(1);
    }

    void load(int32_t inputTap, int32_t loopLength, float gain = 1.0f, float dry = 1.0f)
    {
        inTap = inputTap;
        fbTap = loopLength;
        injection = gain;
        int32_t* inRow = &inTap;
        int32_t* fbRow = &fbTap;
        float* gainRow = &injection;
        net.loadTapSet(&inRow, &fbRow, &gainRow, dry, 1.0f);
    }

    // One sample: returns the line output.
    float step(float input, float feedback = 0.0f)
    {
        float out = 0.0f;
        net.stepCrossfade();
        net.tick(&feedback, input, &out, 0);
        net.advance(1);
        return out;
    }

    std::vector<float> run(const std::vector<float>& input)
    {
        std::vector<float> out;
        for (float x : input)
            out.push_back(step(x));
        return out;
    }

    TapDelayNetwork net;
    int32_t inTap = 0;
    int32_t fbTap = 0;
    float injection = 0.0f;
};

TEST_F(TapNetwork, InputAtTapZeroIsReadInTheSameTick)
{
    load(0, 5, 0.5f);
    net.reset();
    EXPECT_EQ(step(2.0f), 1.0f);
    EXPECT_EQ(step(0.0f), 0.0f);
}

TEST_F(TapNetwork, FeedbackIsReadLoopLengthTicksLater)
{
    load(3, 7);
    net.reset();
    std::vector<float> out;
    out.push_back(step(0.0f, 1.0f));
    for (int i = 0; i < 9; ++i)
        out.push_back(step(0.0f));
    EXPECT_EQ(out, (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 1, 0, 0}));
}

TEST_F(TapNetwork, GrowingKeepsTheTailInPlace)
{
    load(6, 6);
    net.reset();
    step(1.0f);  // due 6 ticks after it was written
    step(0.0f);
    load(20, 20);
    net.reset();
    EXPECT_EQ(net.lineLength(0, 0), 21);
    // The sample still arrives 6 ticks after it was written; nothing else does.
    const std::vector<float> out = run(std::vector<float>(20, 0.0f));
    EXPECT_EQ(out[4], 1.0f);
    EXPECT_EQ(std::accumulate(out.begin(), out.end(), 0.0f), 1.0f);
}

TEST_F(TapNetwork, ShrinkingDropsSamplesBeyondTheNewLength)
{
    load(2, 30);
    net.reset();
    step(0.0f, 1.0f);  // at distance 30: beyond the coming length
    step(5.0f);        // at distance 2: within it
    // Every slot must allow the shrink, so three loads before the ring is short.
    for (int i = 0; i < 3; ++i)
    {
        load(4, 4);
        net.reset();
    }
    EXPECT_EQ(net.lineLength(0, 0), 5);
    const std::vector<float> out = run(std::vector<float>(40, 0.0f));
    EXPECT_EQ(out[1], 5.0f);
    EXPECT_EQ(std::accumulate(out.begin(), out.end(), 0.0f), 5.0f);
}

TEST_F(TapNetwork, TapsBeyondTheRingAreClamped)
{
    load(100000, -5);
    net.reset();
    EXPECT_EQ(net.lineLength(0, 0), net.maxDelay() + 1);
    EXPECT_EQ(step(0.0f, 1.0f), 1.0f);  // negative tap counts as 0
}

TEST_F(TapNetwork, CrossfadeLastsOneTenthOfASecondAndEndsOnTheNewDryGain)
{
    load(0, 1, 1.0f, 0.3f);
    net.reset();
    load(0, 1, 1.0f, 0.7f);
    int samples = 0;
    while (net.crossfading() && samples < 100000)
    {
        step(0.0f);
        ++samples;
    }
    EXPECT_NEAR(samples, 4800, 1);
    EXPECT_EQ(net.dryGain, 0.7f);
}

TEST_F(TapNetwork, ASetQueuedBehindAFadeReplacesEarlierQueuedSets)
{
    load(0, 1, 1.0f);
    net.reset();
    load(0, 1, 2.0f);   // starts a fade
    load(0, 1, 50.0f);  // queued ...
    load(0, 1, 3.0f);   // ... and replaced: never heard
    float largest = 0.0f;
    for (int i = 0; i < 20000; ++i)
        largest = std::max(largest, step(1.0f));
    EXPECT_EQ(largest, 3.0f);
    EXPECT_FALSE(net.crossfading());
}

TEST_F(TapNetwork, ShapeChangeEmptiesEveryRing)
{
    load(3, 3);
    net.reset();
    step(1.0f);
    net.setNumLines(2);
    EXPECT_EQ(net.lineLength(0, 0), 1);
    EXPECT_EQ(net.lineLength(0, 1), 1);
    int32_t taps[2] = {5, 5};
    float gains[2] = {1.0f, 1.0f};
    int32_t* tapRow = taps;
    float* gainRow = gains;
    net.loadTapSet(&tapRow, &tapRow, &gainRow, 1.0f, 1.0f);
    net.reset();
    float out[2] = {0, 0};
    float fb[2] = {0, 0};
    float sum = 0.0f;
    for (int i = 0; i < 10; ++i)
    {
        net.tick(fb, 0.0f, out, 0);
        net.advance(1);
        sum += out[0] + out[1];
    }
    EXPECT_EQ(sum, 0.0f);
}

// New rings (allocate) or a new shape hold no tap set: whatever was in force or fading
// is gone, and the next set is in force at once (a fade from the emptied set would
// feed back at a tap of 0 and let sub-blocks read before they write).
struct ShapeChangeCase
{
    const char* name;
    void (*change)(TapDelayNetwork&);
};

void PrintTo(const ShapeChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class TapNetworkShapeChange : public TapNetwork, public ::testing::WithParamInterface<ShapeChangeCase> {};

TEST_P(TapNetworkShapeChange, LeavesNoSetAndPutsTheNextInForceAtOnce)
{
    load(3, 60, 1.0f, 0.5f);
    net.reset();
    load(5, 40, 1.0f, 0.5f);  // fading
    ASSERT_TRUE(net.crossfading());
    GetParam().change(net);
    EXPECT_FALSE(net.crossfading());
    EXPECT_EQ(net.longestSpan(), 1);  // no loop in force yet
    EXPECT_EQ(net.dryGain, 0.5f);

    load(7, 80, 2.0f, 0.25f);
    EXPECT_FALSE(net.crossfading());
    EXPECT_EQ(net.longestSpan(), 81);
    EXPECT_EQ(net.dryGain, 0.25f);
    // Input and feedback arrive at their taps, and nowhere else.
    std::vector<float> out{step(1.0f, 0.5f)};
    for (int i = 0; i < 99; ++i)
        out.push_back(step(0.0f));
    EXPECT_EQ(out[7], 2.0f);
    EXPECT_EQ(out[80], 0.5f);
    EXPECT_EQ(std::accumulate(out.begin(), out.end(), 0.0f), 2.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TapNetworkShapeChange,
    ::testing::Values(ShapeChangeCase{"Allocate", [](TapDelayNetwork& n) { n.allocate(2, 100); }},
                      ShapeChangeCase{"LineCount",
                                      [](TapDelayNetwork& n)
                                      {
                                          n.setNumLines(2);
                                          n.setNumLines(1);
                                      }},
                      ShapeChangeCase{"ChannelCount",
                                      [](TapDelayNetwork& n)
                                      {
                                          n.setNumChannels(2);
                                          n.setNumChannels(1);
                                      }}),
    [](const ::testing::TestParamInfo<ShapeChangeCase>& testInfo) { return testInfo.param.name; });

}  // namespace

namespace {

// Reference: one line as a queue of pending samples in read order, resized
// by truncating or appending silence, emptied by clear(); the ring must
// behave identically whatever the taps do.
struct QueueModelCase
{
    const char* name;
    int32_t maxDelay;
    int32_t changes;
    // Taps of the next set: random, or jumping between short and long.
    bool jumps;
    int32_t clearEvery;  // 0: never
};

void PrintTo(const QueueModelCase& c, std::ostream* os)
{
    *os << c.name;
}

class TapNetworkQueueModel : public ::testing::TestWithParam<QueueModelCase> {};

TEST_P(TapNetworkQueueModel, RingMatchesAQueueInReadOrder)
{
    const QueueModelCase& param = GetParam();
    TapDelayNetwork net;
    net.setSampleRate(48000.0f);
    net.allocate(1, param.maxDelay);
    net.setNumChannels(1);
    net.setNumLines(1);

    std::mt19937 rng(42);
    std::uniform_int_distribution<int32_t> tapDist(0, param.maxDelay);
    std::uniform_int_distribution<int32_t> shortDist(0, 100);
    std::uniform_real_distribution<float> valueDist(-1.0f, 1.0f);
    std::deque<float> queue(1, 0.0f);
    int32_t slotTaps[3][2] = {};
    int32_t slot = 0;
    int32_t inTap = 0;
    int32_t fbTap = 0;

    for (int change = 0; change < param.changes; ++change)
    {
        const bool longSet = change % 4 == 0;  // three short sets after a long one shrink the ring
        inTap = !param.jumps ? tapDist(rng) : longSet ? param.maxDelay - shortDist(rng) : shortDist(rng);
        fbTap = !param.jumps ? tapDist(rng) : shortDist(rng) + 1;
        slot = (slot + 1) % 3;
        slotTaps[slot][0] = inTap;
        slotTaps[slot][1] = fbTap;
        int32_t longest = 0;
        for (const auto& taps : slotTaps)
            longest = std::max({longest, taps[0], taps[1]});
        queue.resize(static_cast<size_t>(longest + 1), 0.0f);

        int32_t* inRow = &inTap;
        int32_t* fbRow = &fbTap;
        float gain = 1.0f;
        float* gainRow = &gain;
        net.loadTapSet(&inRow, &fbRow, &gainRow, 1.0f, 1.0f);
        net.reset();
        ASSERT_EQ(net.lineLength(0, 0), longest + 1);
        if (param.clearEvery > 0 && change % param.clearEvery == param.clearEvery - 1)
        {
            net.clear();
            std::fill(queue.begin(), queue.end(), 0.0f);
        }

        const int ticks = std::uniform_int_distribution<int>(1, 300)(rng);
        for (int t = 0; t < ticks; ++t)
        {
            const float fb = valueDist(rng);
            const float in = valueDist(rng);
            queue[static_cast<size_t>(fbTap)] += fb;
            queue[static_cast<size_t>(inTap)] += in;
            const float expected = queue.front();
            queue.pop_front();
            queue.push_back(0.0f);
            float out = 0.0f;
            net.stepCrossfade();
            net.tick(&fb, in, &out, 0);
            net.advance(1);
            ASSERT_EQ(out, expected) << "change " << change << ", tick " << t;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    TapChanges, TapNetworkQueueModel,
    ::testing::Values(QueueModelCase{"RandomTaps", 400, 200, false, 0},
                      QueueModelCase{"RandomTapsWithClears", 3000, 150, false, 7},
                      QueueModelCase{"LongShortJumps", 6000, 60, true, 0},
                      QueueModelCase{"LongShortJumpsWithClears", 6000, 60, true, 5}),
    [](const ::testing::TestParamInfo<QueueModelCase>& testInfo) { return testInfo.param.name; });

// Lazy silence: what a shrink or clear() drops must read as silence when the
// ring grows back over it, however long ago it was written.
class TapNetworkSilence : public ::testing::Test
{
protected:
    static constexpr int32_t kMaxDelay = 10000;

    void SetUp() override
    {
        net.setSampleRate(48000.0f);
        net.allocate(1, kMaxDelay);
        net.setNumChannels(1);
        net.setNumLines(1);
    }

    // Loads the same taps into all three slots, so the ring takes their length.
    void loadEverywhere(int32_t inputTap, int32_t loopLength)
    {
        for (int i = 0; i < 3; ++i)
        {
            int32_t* inRow = &inputTap;
            int32_t* fbRow = &loopLength;
            float gain = 1.0f;
            float* gainRow = &gain;
            net.loadTapSet(&inRow, &fbRow, &gainRow, 1.0f, 1.0f);
            net.reset();
        }
    }

    // Sum of |output| over `ticks` ticks with the given input.
    double run(int ticks, float input)
    {
        double sum = 0.0;
        for (int t = 0; t < ticks; ++t)
        {
            const float fb = 0.0f;
            float out = 0.0f;
            net.stepCrossfade();
            net.tick(&fb, input, &out, 0);
            net.advance(1);
            sum += static_cast<double>(std::fabs(out));
        }
        return sum;
    }

    TapDelayNetwork net;
};

TEST_F(TapNetworkSilence, GrowingAfterAShrinkReadsSilence)
{
    loadEverywhere(9000, 9000);
    EXPECT_EQ(run(8000, 1.0f), 0.0);  // distances 1000..9000 now hold sound
    loadEverywhere(10, 10);            // ... all dropped
    EXPECT_EQ(net.lineLength(0, 0), 11);
    loadEverywhere(kMaxDelay, kMaxDelay);
    EXPECT_EQ(run(kMaxDelay + 100, 0.0f), 0.0);
}

TEST_F(TapNetworkSilence, ClearSilencesEverySlotOfAnyLength)
{
    loadEverywhere(5000, 5000);
    run(4000, 1.0f);
    net.clear();
    EXPECT_EQ(run(10, 0.0f), 0.0);
    loadEverywhere(kMaxDelay, kMaxDelay);
    EXPECT_EQ(run(kMaxDelay + 100, 0.0f), 0.0);
    // And the ring still delays exactly afterwards.
    loadEverywhere(7, 7);
    run(1, 1.0f);
    EXPECT_EQ(run(6, 0.0f), 0.0);
    EXPECT_EQ(run(1, 0.0f), 1.0);
}

}  // namespace

namespace {

// Sub-blocks against ticks: two networks get the same taps, inputs and
// feedback vectors; one runs spans of random length, the other one tick at a
// time. Outputs agree exactly until the first fade and within rounding after
// it (what a fade wrote lingers in the rings).
TEST(TapNetworkSpans, MatchTicksThroughTapChangesFadesAndShrinks)
{
    constexpr int32_t kChannels = 2;
    constexpr int32_t kLines = TapDelayNetwork::kMaxLines;
    constexpr int32_t kMaxDelay = 3000;
    TapDelayNetwork spans;
    TapDelayNetwork ticks;
    for (TapDelayNetwork* net : {&spans, &ticks})
    {
        net->setSampleRate(48000.0f);
        net->allocate(kChannels, kMaxDelay);
        net->setNumChannels(kChannels);
        net->setNumLines(kLines);
    }

    std::mt19937 rng(3);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    int32_t inputTaps[kChannels][kLines];
    int32_t loops[kChannels][kLines];
    float gains[kChannels][kLines];
    int32_t* inputRows[kChannels] = {inputTaps[0], inputTaps[1]};
    int32_t* loopRows[kChannels] = {loops[0], loops[1]};
    float* gainRows[kChannels] = {gains[0], gains[1]};
    auto loadRandomSet = [&](int32_t longest, int32_t shortestLoop) {
        std::uniform_int_distribution<int32_t> tap(0, longest);
        std::uniform_int_distribution<int32_t> loop(shortestLoop, longest);
        for (int32_t c = 0; c < kChannels; ++c)
            for (int32_t l = 0; l < kLines; ++l)
            {
                inputTaps[c][l] = tap(rng);
                loops[c][l] = loop(rng);
                gains[c][l] = value(rng);
            }
        for (TapDelayNetwork* net : {&spans, &ticks})
            net->loadTapSet(inputRows, loopRows, gainRows, value(rng), 1.0f);
    };
    loadRandomSet(kMaxDelay, 60);
    spans.reset();
    ticks.reset();

    float carry[2][kChannels][kLines] = {};  // [spans, ticks]: vectors for the next first tick
    std::vector<float> inputs(static_cast<size_t>(kChannels * TapDelayNetwork::kMaxSpan));
    std::vector<float> vectors(static_cast<size_t>(kChannels * TapDelayNetwork::kMaxSpan * kLines));
    float viaSpans[TapDelayNetwork::kMaxSpan * kLines];
    float viaTicks[kLines];
    float weights[TapDelayNetwork::kMaxSpan];
    bool faded = false;
    for (int32_t span = 0; span < 3000; ++span)
    {
        if (span % 250 == 100)  // long, short (shrinking over three loads) and tiny loops
            loadRandomSet(span % 1000 == 100 ? kMaxDelay : 200, span % 750 == 350 ? 0 : 20);
        // As the engine plans: the first step may change the sets, and with
        // them the longest span; a later change ends the span before it.
        weights[0] = spans.stepCrossfade();
        const auto wanted = 1 + static_cast<int32_t>(rng() % TapDelayNetwork::kMaxSpan);
        int32_t count = std::min(spans.longestSpan(), wanted);
        for (int32_t j = 1; j < count; ++j)
        {
            if (spans.setsChangeAtNextStep())
            {
                count = j;
                break;
            }
            weights[j] = spans.stepCrossfade();
        }
        faded = faded || spans.crossfading();
        for (float& v : inputs)
            v = value(rng);
        for (float& v : vectors)
            v = value(rng);
        auto inputOf = [&](int32_t c) { return inputs.data() + c * TapDelayNetwork::kMaxSpan; };
        auto vectorsOf = [&](int32_t c)
        { return vectors.data() + c * TapDelayNetwork::kMaxSpan * kLines; };

        std::vector<std::vector<float>> expected(kChannels);
        for (int32_t j = 0; j < count; ++j)
        {
            ticks.stepCrossfade();
            for (int32_t c = 0; c < kChannels; ++c)
            {
                const float* fb = j == 0 ? carry[1][c] : vectorsOf(c) + (j - 1) * kLines;
                ticks.tick(fb, inputOf(c)[j], viaTicks, c);
                expected[static_cast<size_t>(c)].insert(expected[static_cast<size_t>(c)].end(), viaTicks,
                                                         viaTicks + kLines);
            }
            ticks.advance(1);
        }

        spans.prepareSpan(count);
        for (int32_t c = 0; c < kChannels; ++c)
        {
            spans.writeFeedback(c, carry[0][c], kLines, 0, 1, weights);
            spans.writeInputs(c, inputOf(c), weights, count);
            spans.readLines(c, viaSpans, kLines, count);
            if (count > 1)
                spans.writeFeedback(c, vectorsOf(c), kLines, 1, count - 1, weights);
            for (int32_t i = 0; i < count * kLines; ++i)
            {
                const float want = expected[static_cast<size_t>(c)][static_cast<size_t>(i)];
                if (faded)
                    ASSERT_NEAR(viaSpans[i], want, 1e-6f) << "span " << span << ", channel " << c;
                else
                    ASSERT_EQ(viaSpans[i], want) << "span " << span << ", channel " << c;
            }
        }
        spans.advance(count);
        for (int32_t c = 0; c < kChannels; ++c)
            for (int32_t side = 0; side < 2; ++side)
                std::copy_n(vectorsOf(c) + (count - 1) * kLines, kLines, carry[side][c]);
    }
}

}  // namespace
