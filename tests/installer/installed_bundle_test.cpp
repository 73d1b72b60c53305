// A silent installation into a scratch root gives a bundle that a VST 3 host loads.

#include <gtest/gtest.h>

#include "tests/host/BundleModule.h"
#include "tests/host/HostContext.h"
#include "tests/host/PluginInstance.h"
#include "tests/installer/InstallerTestSupport.h"

namespace {

using namespace installer_test;

TEST(InstalledBundle, TheTestHostLoadsTheSilentlyInstalledBundle) {
  if (!HALLMERE_REAL_BUNDLE) GTEST_SKIP() << "the installer carries the stand-in bundle until the plug-in is built";
  ScratchRoot scratch;
  // Installs silently into the scratch root, then loads the installed bundle folder as a module.
  const RunResult run = RunProgram({SETUP_PROGRAM, "-s"}, scratch.Environment(), scratch.work());
  ASSERT_EQ(run.status, 0) << run.output;

  std::string error;
  const auto module = vst3host::BundleModule::load(scratch.destination().string(), error);
  ASSERT_TRUE(module) << error;
  // The first class in the Audio Module Class category must carry the expected class ID.
  const vst3host::ClassInfo* processor = module->firstClassOf("Audio Module Class");
  ASSERT_NE(processor, nullptr);
  EXPECT_EQ(vst3host::classIdText(processor->cid), "5C4C5A795AC0D49BA4C892F2CC7176D2");
  // owned adopts the new HostContext's initial reference, so the IPtr releases it at scope end.
  const Steinberg::IPtr<vst3host::HostContext> host = Steinberg::owned(new vst3host::HostContext());
  const auto instance = vst3host::PluginInstance::create(*module, *host, error);
  EXPECT_TRUE(instance) << error;
}

}  // namespace
