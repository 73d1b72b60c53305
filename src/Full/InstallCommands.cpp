/*
 * Builds the command lines and texts that the installation runs or writes: the tar extraction, the
 * uninstaller's contents and the REG ADD chain for the uninstall key. Paths are wrapped in double
 * quotes, which is why callers test them with IsSafeInCommand first.
 */
#include "src/Full/InstallCommands.h"

#include <algorithm>

namespace installer {
namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

std::string ArchiveFileName() { return std::string(kTempFilePrefix) + kBundleName + kArchiveExtension; }

std::string ExtractionCommand(const std::string& archive, const std::string& destination) {
  // Unpacks the archive into the destination folder.
  return "tar -xf " + Quoted(archive) + " -C " + Quoted(destination);
}

std::string UninstallerText(const std::string& destination) {
  // The uninstaller has two lines: it deletes the uninstall key, then removes the installed folder
  // with everything in it.
  return "REG DELETE " + Quoted(kUninstallKey) + " /f" + "\n" + "@RD /S /Q " + Quoted(destination);
}

// The same five values feed both the command that writes the key and the check that reads it back.
std::array<UninstallValue, 5> UninstallValues(const std::string& destination, const std::string& uninstaller) {
  return {{{"DisplayName", kDisplayName},
           {"InstallLocation", destination},
           {"UninstallString", Quoted(uninstaller)},
           {"Publisher", kPublisher},
           {"DisplayVersion", ""}}};
}

std::string RegistryCommand(const std::string& destination, const std::string& uninstaller) {
  // Joins one REG ADD per value with " & " so that all of them run as a single batch line.
  std::string command = " ";
  bool first = true;
  for (const UninstallValue& value : UninstallValues(destination, uninstaller)) {
    // The stored uninstall string carries its quotes: they go into the command escaped.
    std::string text = value.text;
    // Stored as "\"path\"", so the key ends up holding the uninstaller path in quotes, matching
    // Quoted(uninstaller) in UninstallValues.
    if (std::string(value.name) == "UninstallString") text = "\\\"" + uninstaller + "\\\"";
    if (!first) command += " & ";
    command += "REG ADD " + Quoted(kUninstallKey) + " /t REG_SZ /v" + (first ? " " : "  ") + value.name +
               " /d " + Quoted(text) + " /f";
    first = false;
  }
  return command;
}

// An empty path is rejected, and so is any path holding a control byte, DEL, either quote, $,
// backquote, % or a backslash.
bool IsSafeInCommand(const std::string& path) {
  return !path.empty() && std::none_of(path.begin(), path.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f || c == '"' || c == '\'' || c == '$' || c == '`' || c == '%' || c == '\\';
  });
}

std::string UnsafePathMessage(const std::string& role, const std::string& path) {
  return "The " + role + " \"" + path +
         "\" contains characters that cannot be used in the installer's commands (quotes, $, `, %, \\ or "
         "control characters). Please use a folder without them.";
}

}  // namespace installer
