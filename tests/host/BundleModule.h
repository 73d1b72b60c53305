// A VST 3 bundle loaded the Linux way: dlopen of Contents/x86_64-linux/<name>.so, then
// ModuleEntry (or InitDll), then GetPluginFactory; on destruction the factory is released,
// ModuleExit (or ExitDll) runs and the library is closed.
#pragma once

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/smartpointer.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace vst3host {

using ClassId = std::array<char, 16>;

struct FactoryInfo {
    std::string vendor, url, email;
    Steinberg::int32 flags = 0;
};

struct ClassInfo {
    ClassId cid{};
    std::string category, name;
    Steinberg::int32 cardinality = 0;
    // Known from IPluginFactory2 or 3 only; empty or 0 otherwise.
    std::string subCategories, vendor, version, sdkVersion;
    Steinberg::uint32 classFlags = 0;
    int factoryVersion = 1; // which factory interface described this class (1, 2 or 3)
};

// "5C4C5A795AC0D49BA4C892F2CC7176D2" style text of a class identifier.
std::string classIdText(const ClassId& cid);

class BundleModule {
public:
    // Loads the bundle folder (…/Name.vst3); on failure returns null and says why in `error`.
    static std::unique_ptr<BundleModule> load(const std::string& bundlePath, std::string& error);
    // A factory linked into the test itself (no library, no entry functions), driven the same
    // way; the module takes over the caller's reference. Null when the factory is null.
    static std::unique_ptr<BundleModule> inProcess(Steinberg::IPluginFactory* factory, const std::string& name);
    ~BundleModule();
    BundleModule(const BundleModule&) = delete;
    BundleModule& operator=(const BundleModule&) = delete;

    const std::string& bundlePath() const { return bundle; }
    const std::string& libraryPath() const { return library; }
    Steinberg::IPluginFactory* factory() const { return pluginFactory; }
    // The factory as IPluginFactory3 when it answers that, else null.
    Steinberg::IPluginFactory3* factory3() const;

    const FactoryInfo& factoryInfo() const { return info; }
    const std::vector<ClassInfo>& classes() const { return classList; }
    // First class of a category ("Audio Module Class"), or null.
    const ClassInfo* firstClassOf(const std::string& category) const;
    const ClassInfo* findClass(const ClassId& cid) const;
    const ClassInfo* findClassNamed(const std::string& name) const;

    // Creates an instance of a class and asks it for `iid`; null when either fails.
    Steinberg::FUnknown* createInstance(const ClassId& cid, const Steinberg::TUID iid) const;

    // Hands the host context to an IPluginFactory3 (hosts do this once after loading).
    Steinberg::tresult setHostContext(Steinberg::FUnknown* context) const;

private:
    BundleModule() = default;
    void readFactoryInfo();

    std::string bundle, library;
    void* handle = nullptr;
    bool enteredWithModuleEntry = false;
    Steinberg::IPtr<Steinberg::IPluginFactory> pluginFactory;
    FactoryInfo info;
    std::vector<ClassInfo> classList;
};

} // namespace vst3host
