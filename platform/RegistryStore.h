#pragma once
// The registry stand-in's file-backed store: keys with named values, names compared without
// regard to case as the Windows registry does. Every change locks the store for its whole
// read-modify-write, so that commands running at the same time do not lose each other's values.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace platform::registry {

struct CaseInsensitiveLess {
  bool operator()(const std::string& a, const std::string& b) const;
};

struct Value {
  std::string type;  // "REG_SZ", ...
  std::string data;
  bool operator==(const Value&) const = default;
};

using Values = std::map<std::string, Value, CaseInsensitiveLess>;

// Canonical key text: the short root names (HKLM, HKCU, ...) spelled out; nullopt for a key
// outside the five roots.
std::optional<std::string> CanonicalKey(const std::string& key);

// Each call works on `store` (RegistryStoreFile() on the real system). They return false with
// `error` set when the store cannot be read or written, or as noted.
bool AddValue(const std::filesystem::path& store, const std::string& key, const std::string& name,
              const Value& value, bool overwrite, std::string& error);  // false if it exists and !overwrite
bool AddKey(const std::filesystem::path& store, const std::string& key, std::string& error);
bool DeleteKey(const std::filesystem::path& store, const std::string& key, std::string& error);  // false if absent
bool DeleteValue(const std::filesystem::path& store, const std::string& key, const std::string& name,
                 std::string& error);  // false if absent
// Replaces the key's values with `values`, or removes the key when nullopt.
bool RestoreKey(const std::filesystem::path& store, const std::string& key, const std::optional<Values>& values,
                std::string& error);
// The key's values; nullopt when the key does not exist or the store cannot be read.
std::optional<Values> ReadKey(const std::filesystem::path& store, const std::string& key);

}  // namespace platform::registry
