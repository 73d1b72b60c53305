// The lock-free image exchange: a reader never sees half of one image and half of another.
#include "processor/StateImageExchange.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Steinberg::Vst;

namespace {

StateImage uniformImage(float value)
{
    StateImage image{};
    image.fill(value);
    return image;
}

TEST(StateImageExchange, ReadGivesTheLastPublishedImage)
{
    StateImageExchange exchange;
    exchange.publish(uniformImage(1.0f));
    exchange.publish(uniformImage(2.0f));
    StateImage read{};
    ASSERT_TRUE(exchange.read(read));
    EXPECT_EQ(read, uniformImage(2.0f));
    EXPECT_EQ(exchange.publications(), 2u);
    EXPECT_EQ(exchange.entries()[63], 2.0f);
}

TEST(StateImageExchange, ConcurrentReadsAreNeverTorn)
{
    StateImageExchange exchange;
    exchange.publish(uniformImage(0.0f));
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    // The writer keeps publishing until the reader has had its chances, however the
    // threads are scheduled (bounded, so a starved reader fails instead of hanging).
    std::thread writer([&] {
        constexpr int kMinimumPublications = 20000;
        constexpr int kMaximumPublications = 20000000;
        for (int n = 1; n <= kMaximumPublications; ++n) {
            exchange.publish(uniformImage(static_cast<float>(n)));
            if (n >= kMinimumPublications && reads.load() >= 100)
                break;
        }
        done = true;
    });
    int torn = 0;
    while (!done.load()) {
        StateImage image{};
        if (!exchange.tryRead(image))
            continue;
        reads.fetch_add(1);
        for (float value : image)
            torn += value != image[0] ? 1 : 0;
    }
    writer.join();
    EXPECT_EQ(torn, 0);
    EXPECT_GE(reads.load(), 100);
}

}  // namespace
