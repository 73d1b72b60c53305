/*
 * Builds the batch command lines from the fixed texts. Quoted adds no escaping, which is why
 * IsSafeInCommand keeps out every character that could end or expand a quoted path.
 */
#include "src/core/InstallCommands.h"

#include <algorithm>

namespace installer {
namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// A value as one argument of a REG command: in double quotes, a double quote that belongs to
// the value written as \" (how REG reads it, and how /bin/sh reads it inside double quotes).
std::string ValueArgument(const std::string& value) {
  std::string argument = "\"";
  for (const char c : value) {
    if (c == '"') argument += '\\';
    argument += c;
  }
  return argument + "\"";
}

}  // namespace

std::string ArchiveFileName() { return std::string(kTempFilePrefix) + kBundleName + kArchiveExtension; }

std::string ExtractionCommand(const std::string& archive, const std::string& destination) {
  // For example, "a.tar" and "/x" give: tar -xf "a.tar" -C "/x"
  return "tar -xf " + Quoted(archive) + " -C " + Quoted(destination);
}

std::string UninstallerText(const std::string& destination) {
  // The two commands are joined by one line feed, with none at the end.
  return "REG DELETE " + Quoted(kUninstallKey) + " /f" + "\n" + "@RD /S /Q " + Quoted(destination);
}

std::array<UninstallValue, 5> UninstallValues(const std::string& destination, const std::string& uninstaller) {
  return {{{"DisplayName", kDisplayName},
           {"InstallLocation", destination},
           {"UninstallString", Quoted(uninstaller)},
           {"Publisher", kPublisher},
           {"DisplayVersion", ""}}};
}

std::string RegistryCommand(const std::string& destination, const std::string& uninstaller) {
  // The line begins with a blank.
  std::string command = " ";
  bool first = true;
  for (const UninstallValue& value : UninstallValues(destination, uninstaller)) {
    if (!first) command += " & ";
    // The first value gets one blank after /v and the later ones get two, e.g. "/v DisplayName"
    // and then "/v  InstallLocation".
    command += "REG ADD " + Quoted(kUninstallKey) + " /t REG_SZ /v" + (first ? " " : "  ") + value.name +
               " /d " + ValueArgument(value.text) + " /f";
    first = false;
  }
  return command;
}

bool IsSafeInCommand(const std::string& path) {
  return !path.empty() && std::none_of(path.begin(), path.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Control bytes below 0x20 and DEL are refused, while bytes from 0x80 up pass, so a UTF-8 path
    // is allowed.
    return byte < 0x20 || byte == 0x7f || c == '"' || c == '\'' || c == '$' || c == '`' || c == '%' || c == '\\';
  });
}

std::string UnsafePathMessage(const std::string& role, const std::string& path, const std::string& resolved) {
  // The resolved folder is named only when it is non-empty.
  return "The " + role + " \"" + path + "\"" + (resolved.empty() ? "" : " (the folder \"" + resolved + "\")") +
         " contains characters that cannot be used in the installer's commands (quotes, $, `, %, \\ or "
         "control characters). Please use a folder without them.";
}

}  // namespace installer
