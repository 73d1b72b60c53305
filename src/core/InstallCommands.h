#pragma once
// The installation's fixed texts and the command lines built from them.

#include <array>
#include <string>

namespace installer {

inline constexpr const char* kUninstallKey =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corvane Hallmere NUVO 2.2";
inline constexpr const char* kDisplayName = "Corvane Hallmere NUVO 2.2";
inline constexpr const char* kPublisher = "Corvane";
inline constexpr const char* kBundleFolderName = "Hallmere_2_NUVO.vst3";
inline constexpr const char* kUninstallerFileName = "uninstall.bat";
inline constexpr const char* kTempFilePrefix = "temp_corvane_";
inline constexpr const char* kBundleName = "Hallmere_2_NUVO";
inline constexpr const char* kArchiveExtension = ".tar";
inline constexpr const char* kBatchExtension = ".bat";

// "temp_corvane_Hallmere_2_NUVO.tar"
std::string ArchiveFileName();

// tar -xf "<archive>" -C "<destination>"
std::string ExtractionCommand(const std::string& archive, const std::string& destination);

// The uninstaller's two lines: the registry delete and the recursive removal, one LF between
// them and none at the end.
std::string UninstallerText(const std::string& destination);

struct UninstallValue {
  const char* name;
  std::string text;  // the value as stored
};

// The five values of the uninstall key, in the order they are written.
std::array<UninstallValue, 5> UninstallValues(const std::string& destination, const std::string& uninstaller);

// One line: a blank, then the five REG ADD commands joined by " & ".
std::string RegistryCommand(const std::string& destination, const std::string& uninstaller);

// A path can go between double quotes in a batch command line only when it holds no quote,
// $, backquote, %, backslash or control character: anything else could end the quoting or
// expand into something else.
bool IsSafeInCommand(const std::string& path);

// The message that refuses such a path; `resolved` names the folder it leads to when that,
// not the path as given, holds the characters.
std::string UnsafePathMessage(const std::string& role, const std::string& path, const std::string& resolved = {});

}  // namespace installer
