/*
 * Loads a VST3 bundle from disk, or wraps a factory already in the process, and caches what the
 * factory says about itself and its classes. load finds Contents/x86_64-linux/<stem>.so, opens it,
 * calls ModuleEntry or else InitDll, and remembers which one ran so the destructor calls the
 * matching ModuleExit or ExitDll before dlclose. readFactoryInfo fills info and classList,
 * preferring IPluginFactory3's Unicode descriptions, then IPluginFactory2's, then the basic ones.
 * The lookups scan classList in order and return the first match. createInstance and
 * setHostContext forward to the held factory.
 */
#include "tests/host/BundleModule.h"
#include "tests/host/InterfaceQuery.h"

#include "pluginterfaces/base/ustring.h"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>

using namespace Steinberg;

namespace vst3host {

namespace {
#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer an unloaded module stays mapped, and so do the system libraries it
// brought in: the leak check at exit can still name where memory was taken, and match what
// pixman or fontconfig keep to their suppressions instead of reporting an unknown module.
constexpr int kKeepMapped = RTLD_NODELETE;
#else
// Without the sanitizer the library is unmapped normally on dlclose.
constexpr int kKeepMapped = 0;
#endif

using ModuleEntryFunction = bool (*)(void*);
using ModuleExitFunction = bool (*)();
using InitDllFunction = bool (*)();
using ExitDllFunction = bool (*)();
using GetFactoryFunction = IPluginFactory* (*)();

constexpr const char* kArchitectureFolder = "x86_64-linux";

// Fixed-width char fields from the factory are not always terminated: copy at most their width.
template <std::size_t N>
std::string fieldText(const char8 (&field)[N]) {
    // strnlen stops at the first NUL or at N, so an unterminated field yields exactly N
    // characters.
    return std::string(field, strnlen(field, N));
}

template <std::size_t N>
std::string fieldText(const char16 (&field)[N]) {
    // The buffer has N + 1 zeroed bytes and toAscii writes at most N of them, so strnlen always
    // finds an end.
    char8 ascii[N + 1] = {};
    UString(const_cast<char16*>(field), static_cast<int32>(N)).toAscii(ascii, static_cast<int32>(N));
    return std::string(ascii, strnlen(ascii, N));
}

template <typename Function>
Function symbol(void* handle, const char* name) {
    // dlsym yields null for an absent symbol; every caller tests the result before calling it.
    return reinterpret_cast<Function>(::dlsym(handle, name));
}
} // namespace

// Renders the 16-byte id as 32 uppercase hex digits, eight per 32-bit word from the top nibble
// down: a word 0x1A becomes "0000001A".
std::string classIdText(const ClassId& cid) {
    static const char* digits = "0123456789ABCDEF";
    // Shown in the SDK's order: the FUID's four words, most significant digit first.
    FUID uid = FUID::fromTUID(reinterpret_cast<const char*>(cid.data()));
    const uint32 words[4] = {uid.getLong1(), uid.getLong2(), uid.getLong3(), uid.getLong4()};
    std::string text;
    for (uint32 word : words)
        for (int shift = 28; shift >= 0; shift -= 4)
            text += digits[(word >> shift) & 0xF];
    return text;
}

std::unique_ptr<BundleModule> BundleModule::load(const std::string& bundlePath, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path bundleDir(bundlePath);
    if (!fs::is_directory(bundleDir)) {
        error = "not a bundle folder: " + bundlePath;
        return nullptr;
    }
    // For a folder "Foo.vst3" the stem is "Foo", so the library looked for is
    // Foo.vst3/Contents/x86_64-linux/Foo.so.
    const std::string stem = bundleDir.filename().replace_extension().string();
    const fs::path libraryPath = bundleDir / "Contents" / kArchitectureFolder / (stem + ".so");
    if (!fs::is_regular_file(libraryPath)) {
        error = "no module at " + libraryPath.string();
        return nullptr;
    }

    std::unique_ptr<BundleModule> module(new BundleModule());
    module->bundle = bundlePath;
    module->library = libraryPath.string();
    // RTLD_NOW resolves every symbol at open, so unresolved ones fail here rather than mid-call;
    // RTLD_LOCAL keeps the module's symbols out of the global namespace.
    module->handle = ::dlopen(module->library.c_str(), RTLD_NOW | RTLD_LOCAL | kKeepMapped);
    if (!module->handle) {
        const char* why = ::dlerror();
        error = std::string("dlopen failed: ") + (why ? why : "unknown");
        return nullptr;
    }

    if (auto entry = symbol<ModuleEntryFunction>(module->handle, "ModuleEntry")) {
        if (!entry(module->handle)) {
            error = "ModuleEntry returned false";
            ::dlclose(module->handle);
            module->handle = nullptr;
            return nullptr;
        }
        // Recorded so that the destructor pairs ModuleEntry with ModuleExit rather than with
        // ExitDll.
        module->enteredWithModuleEntry = true;
    } else if (auto init = symbol<InitDllFunction>(module->handle, "InitDll")) {
        if (!init()) {
            error = "InitDll returned false";
            ::dlclose(module->handle);
            module->handle = nullptr;
            return nullptr;
        }
    } else {
        error = "module exports neither ModuleEntry nor InitDll";
        ::dlclose(module->handle);
        module->handle = nullptr;
        return nullptr;
    }

    auto getFactory = symbol<GetFactoryFunction>(module->handle, "GetPluginFactory");
    if (!getFactory) {
        error = "module does not export GetPluginFactory";
        return nullptr; // the destructor runs the exit function and closes the library
    }
    // owned() adopts the reference GetPluginFactory returns without adding another.
    module->pluginFactory = owned(getFactory());
    if (!module->pluginFactory) {
        error = "GetPluginFactory returned null";
        return nullptr;
    }
    module->readFactoryInfo();
    return module;
}

// No library handle is set, so destruction only releases the factory; the caller's reference to
// the factory is adopted.
std::unique_ptr<BundleModule> BundleModule::inProcess(IPluginFactory* factory, const std::string& name) {
    if (!factory)
        return nullptr;
    std::unique_ptr<BundleModule> module(new BundleModule());
    module->bundle = name;
    module->pluginFactory = owned(factory);
    module->readFactoryInfo();
    return module;
}

BundleModule::~BundleModule() {
    // The factory is released first, because its code lives in the library that dlclose is about
    // to unmap.
    pluginFactory = nullptr;
    if (!handle)
        return;
    if (enteredWithModuleEntry) {
        if (auto exitFunction = symbol<ModuleExitFunction>(handle, "ModuleExit"))
            exitFunction();
    } else if (auto exitFunction = symbol<ExitDllFunction>(handle, "ExitDll")) {
        exitFunction();
    }
    ::dlclose(handle);
}

IPluginFactory3* BundleModule::factory3() const {
    FUnknownPtr<IPluginFactory3> f3(pluginFactory);
    return f3.getInterface(); // the factory itself keeps the object alive
}

void BundleModule::readFactoryInfo() {
    PFactoryInfo factoryInfo{};
    // When getFactoryInfo fails, the info fields keep their defaults.
    if (pluginFactory->getFactoryInfo(&factoryInfo) == kResultOk) {
        info.vendor = fieldText(factoryInfo.vendor);
        info.url = fieldText(factoryInfo.url);
        info.email = fieldText(factoryInfo.email);
        info.flags = factoryInfo.flags;
    }
    FUnknownPtr<IPluginFactory2> f2(pluginFactory);
    FUnknownPtr<IPluginFactory3> f3(pluginFactory);
    const int32 count = pluginFactory->countClasses();
    for (int32 i = 0; i < count; ++i) {
        ClassInfo entry;
        PClassInfo basic{};
        // A class whose basic info cannot be read is skipped, so positions in classList can differ
        // from factory indices.
        if (pluginFactory->getClassInfo(i, &basic) != kResultOk)
            continue;
        std::memcpy(entry.cid.data(), basic.cid, sizeof(TUID));
        entry.category = fieldText(basic.category);
        entry.name = fieldText(basic.name);
        entry.cardinality = basic.cardinality;
        PClassInfoW wide{};
        PClassInfo2 info2{};
        // The Unicode name replaces the basic name; factoryVersion records which interface
        // supplied the extra fields.
        if (f3 && f3->getClassInfoUnicode(i, &wide) == kResultOk) {
            entry.name = fieldText(wide.name);
            entry.subCategories = fieldText(wide.subCategories);
            entry.vendor = fieldText(wide.vendor);
            entry.version = fieldText(wide.version);
            entry.sdkVersion = fieldText(wide.sdkVersion);
            entry.classFlags = wide.classFlags;
            entry.factoryVersion = 3;
        } else if (f2 && f2->getClassInfo2(i, &info2) == kResultOk) {
            entry.subCategories = fieldText(info2.subCategories);
            entry.vendor = fieldText(info2.vendor);
            entry.version = fieldText(info2.version);
            entry.sdkVersion = fieldText(info2.sdkVersion);
            entry.classFlags = info2.classFlags;
            entry.factoryVersion = 2;
        }
        classList.push_back(entry);
    }
}

const ClassInfo* BundleModule::firstClassOf(const std::string& category) const {
    auto it = std::find_if(classList.begin(), classList.end(), [&](const ClassInfo& c) { return c.category == category; });
    // The pointer refers into classList and stays valid only while this module exists.
    return it == classList.end() ? nullptr : &*it;
}

const ClassInfo* BundleModule::findClass(const ClassId& cid) const {
    auto it = std::find_if(classList.begin(), classList.end(), [&](const ClassInfo& c) { return c.cid == cid; });
    return it == classList.end() ? nullptr : &*it;
}

const ClassInfo* BundleModule::findClassNamed(const std::string& name) const {
    auto it = std::find_if(classList.begin(), classList.end(), [&](const ClassInfo& c) { return c.name == name; });
    return it == classList.end() ? nullptr : &*it;
}

FUnknown* BundleModule::createInstance(const ClassId& cid, const TUID iid) const {
    void* object = nullptr;
    // Any result other than kResultOk yields null, whatever the factory left in object.
    if (pluginFactory->createInstance(cid.data(), iid, &object) != kResultOk)
        return nullptr;
    return static_cast<FUnknown*>(object);
}

tresult BundleModule::setHostContext(FUnknown* context) const {
    FUnknownPtr<IPluginFactory3> f3(pluginFactory);
    // Factories without IPluginFactory3 cannot take a host context and report kNotImplemented.
    return f3 ? f3->setHostContext(context) : kNotImplemented;
}

} // namespace vst3host
