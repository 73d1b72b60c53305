#pragma once
// Where the installer's system folders are. Everything lives under one root folder, "/" on a
// real system; tests move it to a scratch folder with HALLMERE_SETUP_ROOT.

#include <filesystem>
#include <string>

namespace platform {

inline constexpr const char* kRootVariable = "HALLMERE_SETUP_ROOT";

// Empty when the root folder is usable: HALLMERE_SETUP_ROOT unset, or the absolute path of an
// existing folder. Otherwise the message that refuses it: falling back to "/" would install
// into the real system when the caller meant a scratch folder.
std::string RootFolderProblem();

// The root folder: HALLMERE_SETUP_ROOT when set, else "/". Throws std::runtime_error with
// RootFolderProblem's message for a value that cannot be used.
std::filesystem::path RootFolder();

// An absolute system path ("/usr/lib/vst3") placed under the root folder.
std::filesystem::path UnderRoot(const std::filesystem::path& systemPath);

// The common VST 3 folder (the Linux system VST 3 folder).
std::filesystem::path CommonVst3Folder();

// The file that keeps the registry stand-in's keys and values.
std::filesystem::path RegistryStoreFile();

// The command search path that batch files run with: the root's system program folders only.
std::string BatchSearchPath();

}  // namespace platform
