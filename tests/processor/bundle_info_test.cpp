// What a host learns from the bundle before it processes: factory and class information, the
// exported entry points, buses, latency and tail.
#include "tests/processor/BundleFixture.h"

#include "processor/ReverbIds.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <set>

namespace bundletest {
namespace {

using vst3host::ClassId;

// Converts the FUID to its 16-byte TUID and copies it byte for byte, so it compares equal with the
// ids the factory lists; cid must hold at least sizeof(TUID) bytes.
ClassId classIdOf(const FUID& uid)
{
    ClassId cid{};
    TUID tuid;
    uid.toTUID(tuid);
    std::memcpy(cid.data(), tuid, sizeof(tuid));
    return cid;
}

TEST_F(BundleTest, FactoryNamesTheVendor)
{
    const auto& info = module->factoryInfo();
    EXPECT_EQ(info.vendor, "Corvane");
    // rfind from position 0 only matches at the start, so this checks for a "mailto:" prefix.
    EXPECT_EQ(info.email.rfind("mailto:", 0), 0u) << info.email;
    EXPECT_FALSE(info.url.empty());
    // Equality, not a bit test: no flag other than kUnicode may be set.
    EXPECT_EQ(info.flags, PFactoryInfo::kUnicode);
}

struct ExpectedClass
{
    FUID uid;
    const char* category;
    const char* name;
    uint32 classFlags;
    const char* subCategories;
};

TEST_F(BundleTest, ListsTheProcessorThenTheController)
{
    // The order matters, since entry i is compared with the factory's i-th class: the processor
    // comes first.
    const ExpectedClass expected[] = {
        {ReverbProcessorUID, "Audio Module Class", "Hallmere 2 NUVO", 1, "Fx|Reverb"},
        {ReverbControllerUID, "Component Controller Class", "Hallmere 2 NUVOController", 0, ""},
    };
    const auto& classes = module->classes();
    ASSERT_EQ(classes.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const auto& got = classes[i];
        const auto& want = expected[i];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(got.cid, classIdOf(want.uid));
        EXPECT_EQ(got.category, want.category);
        EXPECT_EQ(got.name, want.name);
        EXPECT_EQ(got.cardinality, PClassInfo::kManyInstances);
        EXPECT_EQ(got.classFlags, want.classFlags);
        EXPECT_EQ(got.subCategories, want.subCategories);
        // Each class leaves its vendor empty; only the factory info above names one.
        EXPECT_EQ(got.vendor, "");
        EXPECT_EQ(got.version, "2.2.0.0");
        EXPECT_EQ(got.sdkVersion, "VST 3.8.0");
    }
    // These id strings must also appear in moduleinfo.json, which a later test checks.
    EXPECT_EQ(vst3host::classIdText(classes[0].cid), "5C4C5A795AC0D49BA4C892F2CC7176D2");
    EXPECT_EQ(vst3host::classIdText(classes[1].cid), "D0546281CAF2A7A1D2F8A52C10EA8143");
}

TEST_F(BundleTest, GetPluginFactoryReturnsTheSameFactoryWithAnotherReference)
{
    // RTLD_NOLOAD only returns a handle if the module already loaded the library, so nothing is
    // loaded a second time; the reference taken is returned by dlclose below.
    void* library = dlopen(module->libraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    using GetFactory = IPluginFactory* (*)();
    auto getFactory = reinterpret_cast<GetFactory>(dlsym(library, "GetPluginFactory"));
    ASSERT_NE(getFactory, nullptr);
    // Both calls must return the same factory, which is also the one the module holds, and each
    // call adds a reference, so both are released.
    IPluginFactory* first = getFactory();
    IPluginFactory* second = getFactory();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, module->factory());
    second->release();
    first->release();
    dlclose(library);
}

TEST_F(BundleTest, ExportsOnlyTheEntryPoints)
{
    // Lists the dynamic symbols defined in the library using the nm tool.
    const std::string command = "nm -D --defined-only '" + module->libraryPath() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> exported;
    char line[512];
    while (std::fgets(line, sizeof(line), pipe)) {
        char type = 0;
        char name[400] = {};
        // Skips the address column and keeps only code symbols, type T, and weak ones, type W;
        // %399s fits the 400-byte name buffer.
        if (std::sscanf(line, "%*s %c %399s", &type, name) == 2 && (type == 'T' || type == 'W'))
            exported.insert(name);
    }
    pclose(pipe);
    const std::set<std::string> expected{"GetPluginFactory", "ModuleEntry", "ModuleExit", "InitDll", "ExitDll"};
    // Set equality: any extra exported function, or a missing entry point, fails.
    EXPECT_EQ(exported, expected);
}

TEST_F(BundleTest, ProcessorNamesTheControllerClass)
{
    TUID controllerClass{};
    ASSERT_EQ(component().getControllerClassId(controllerClass), kResultOk);
    EXPECT_TRUE(FUID::fromTUID(controllerClass) == ReverbControllerUID);
}

TEST_F(BundleTest, HasOneStereoBusEachWayAndNoEventBus)
{
    const auto inputs = instance->buses(kAudio, kInput);
    const auto outputs = instance->buses(kAudio, kOutput);
    ASSERT_EQ(inputs.size(), 1u);
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(inputs[0].name, "Stereo In");
    EXPECT_EQ(outputs[0].name, "Stereo Out");
    for (const auto* bus : {&inputs[0], &outputs[0]}) {
        EXPECT_EQ(bus->info.channelCount, 2);
        EXPECT_EQ(bus->info.busType, kMain);
        EXPECT_TRUE(bus->info.flags & BusInfo::kDefaultActive);
    }
    EXPECT_TRUE(instance->buses(kEvent, kInput).empty());
    EXPECT_TRUE(instance->buses(kEvent, kOutput).empty());
}

TEST_F(BundleTest, ReportsNoLatencyAnInfiniteTailAnd32BitSamplesOnly)
{
    EXPECT_EQ(processor().getLatencySamples(), 0u);
    EXPECT_EQ(processor().getTailSamples(), kInfiniteTail);
    EXPECT_EQ(processor().canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(processor().canProcessSampleSize(kSample64), kResultFalse);
}

TEST_F(BundleTest, AcceptsAnyArrangementOfOneBusEachWay)
{
    // Bus arrangements, like set-up, are only taken while inactive.
    instance->stopProcessing();
    struct Case
    {
        std::vector<SpeakerArrangement> inputs, outputs;
        tresult expected;
    };
    // Any single arrangement each way is accepted, even mono into stereo or 5.1; two input buses,
    // no input bus or an empty arrangement are refused.
    const Case cases[] = {
        {{SpeakerArr::kMono}, {SpeakerArr::kStereo}, kResultOk},
        {{SpeakerArr::k51}, {SpeakerArr::k51}, kResultOk},
        {{SpeakerArr::kStereo, SpeakerArr::kStereo}, {SpeakerArr::kStereo}, kResultFalse},
        {{}, {SpeakerArr::kStereo}, kResultFalse},
        {{SpeakerArr::kEmpty}, {SpeakerArr::kStereo}, kResultFalse},
    };
    for (const auto& c : cases) {
        // With no inputs, a null array goes with a count of zero.
        SpeakerArrangement* ins = c.inputs.empty() ? nullptr : const_cast<SpeakerArrangement*>(c.inputs.data());
        SpeakerArrangement* outs = const_cast<SpeakerArrangement*>(c.outputs.data());
        EXPECT_EQ(processor().setBusArrangements(ins, static_cast<int32>(c.inputs.size()), outs,
                                                 static_cast<int32>(c.outputs.size())),
                  c.expected);
    }
}

TEST_F(BundleTest, ModuleInformationFileListsBothClasses)
{
    const std::string path = module->bundlePath() + "/Contents/Resources/moduleinfo.json";
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr) << path;
    std::string text;
    char buffer[4096];
    // Reads the whole file in 4 KiB chunks; fread returning 0 at end of file or on error ends the
    // loop.
    for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
        text.append(buffer, n);
    std::fclose(file);
    EXPECT_NE(text.find("\"Vendor\": \"Corvane\""), std::string::npos);
    EXPECT_NE(text.find("\"CID\": \"5C4C5A795AC0D49BA4C892F2CC7176D2\""), std::string::npos);
    EXPECT_NE(text.find("\"CID\": \"D0546281CAF2A7A1D2F8A52C10EA8143\""), std::string::npos);
    // The file must contain CRLF line breaks.
    EXPECT_NE(text.find("\r\n"), std::string::npos);
    // The last byte must be the closing brace, with no newline after it.
    EXPECT_EQ(text.back(), '}');
    // rfind from position 0 checks that the text starts with an opening brace.
    EXPECT_NE(text.rfind("{", 0), std::string::npos);
}

TEST_F(BundleTest, BundleCarriesBothSnapshotImages)
{
    struct Snapshot
    {
        const char* file;
        uint32 width, height;
    };
    const Snapshot snapshots[] = {
        {"0CC5AD9220625BE2849759941E4717E7_snapshot.png", 140, 89},
        {"0CC5AD9220625BE2849759941E4717E7_snapshot_2.0x.png", 280, 178},
    };
    for (const auto& snapshot : snapshots) {
        const std::string path = module->bundlePath() + "/Contents/Resources/Snapshots/" + snapshot.file;
        FILE* file = std::fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr) << path;
        // By the PNG format, the first 24 bytes hold the 8-byte signature, the IHDR length and
        // type, then the width at offset 16 and the height at offset 20, both big-endian.
        unsigned char header[24] = {};
        const size_t read = std::fread(header, 1, sizeof(header), file);
        std::fclose(file);
        ASSERT_EQ(read, sizeof(header));
        // Bytes 1 to 3 of the signature spell PNG; byte 0 is not compared.
        EXPECT_EQ(std::memcmp(header + 1, "PNG", 3), 0) << snapshot.file;
        const auto bigEndian = [&](int at) {
            return uint32{header[at]} << 24 | uint32{header[at + 1]} << 16 | uint32{header[at + 2]} << 8 | header[at + 3];
        };
        // The 2.0x image must measure exactly twice the 140 by 89 of the first.
        EXPECT_EQ(bigEndian(16), snapshot.width) << snapshot.file;
        EXPECT_EQ(bigEndian(20), snapshot.height) << snapshot.file;
    }
}

}  // namespace
}  // namespace bundletest
