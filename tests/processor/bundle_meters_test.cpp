// Meter blocks reach the controller by both roads: the host's own data exchange and the
// message fallback.
#include "tests/processor/BundleFixture.h"


namespace bundletest {
namespace {

class HostExchange : public BundleTest
{
protected:
    // Host data exchange is switched on before startInstance, so the processor finds it when the
    // instance starts.
    void SetUp() override
    {
        ASSERT_TRUE(module) << loadError;
        host = owned(new vst3host::HostContext());
        host->setOffersDataExchange(true);
        startInstance();
    }
};

TEST_F(HostExchange, DeliversMeterBlocksToTheController)
{
    for (int b = 0; b < 100; ++b) {
        instance->inputs().fill(0.1f);
        ASSERT_EQ(runBlock(), kResultOk);
        // Hands the queued blocks to the controller after each block, so delivered ends equal to
        // sent.
        host->dataExchange().deliver();
    }
    EXPECT_EQ(host->dataExchange().openQueueCount(), 1u);
    EXPECT_GT(host->dataExchange().sentBlockCount(), 20);
    EXPECT_EQ(host->dataExchange().deliveredBlockCount(), host->dataExchange().sentBlockCount());
    ASSERT_NE(instance->proxyToController(), nullptr);
    // With host exchange in use, no meter block goes through the message proxy.
    EXPECT_EQ(instance->proxyToController()->messageCount("DataExchange"), 0);
    // Open until the connection ends: a deactivation, on whatever thread, keeps it.
    instance->stopProcessing();
    // The queue survives deactivation and closes only when the connection ends.
    EXPECT_EQ(host->dataExchange().openQueueCount(), 1u);
    instance->disconnect();
    EXPECT_EQ(host->dataExchange().openQueueCount(), 0u);
}

TEST_F(BundleTest, MessageFallbackDeliversMeterBlocks)
{
    for (int b = 0; b < 100; ++b) {
        instance->inputs().fill(0.1f);
        ASSERT_EQ(runBlock(), kResultOk);
        // Advancing the run loop lets the fallback send its queued messages to the controller.
        host->runLoop().advance(10);
    }
    ASSERT_NE(instance->proxyToController(), nullptr);
    EXPECT_EQ(instance->proxyToController()->messageCount("DataExchangeQueueOpened"), 1);
    EXPECT_GT(instance->proxyToController()->messageCount("DataExchange"), 10);
    instance->stopProcessing();
    EXPECT_EQ(instance->proxyToController()->messageCount("DataExchangeQueueClosed"), 0);
    instance->disconnect();
    // The close message comes once, on disconnect, and not on deactivation.
    EXPECT_EQ(instance->proxyToController()->messageCount("DataExchangeQueueClosed"), 1);
}

}  // namespace
}  // namespace bundletest
