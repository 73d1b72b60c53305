/*
 * Keeps registry-like keys and values in one text file, each change made under an exclusive flock
 * on a lock file beside it. Transact loads the whole file into a case-insensitive map and hands it
 * to the caller's change. Only when that change reports success is the map written to a .new file
 * and renamed over the store. Keys match without regard to case, and a key keeps the spelling it
 * was first stored with. ReadKey reads the file without the lock.
 */
#include "platform/RegistryStore.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>

namespace platform::registry {
namespace {

using Store = std::map<std::string, Values, CaseInsensitiveLess>;

// Each root as its short and long name; CanonicalKey returns the long one.
constexpr const char* kRootNames[][2] = {
    {"HKLM", "HKEY_LOCAL_MACHINE"}, {"HKCU", "HKEY_CURRENT_USER"}, {"HKCR", "HKEY_CLASSES_ROOT"},
    {"HKU", "HKEY_USERS"},          {"HKCC", "HKEY_CURRENT_CONFIG"}};

// Equal when the lengths match and every byte pair matches after tolower.
bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// One line per key ("K", tab, key) followed by its values ("V", tab, name, tab, type, tab,
// data); backslash, tab, CR and LF inside a field are escaped.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

// Reverses Escape. Backslash followed by t, n or r gives the control character; any other escaped
// character stands for itself, so two backslashes give one. A lone backslash at the end is kept.
std::string Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return out;
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) fields.push_back(Unescape(field));
  // getline yields no field after a final tab, so one empty field is added: V, tab, name, tab,
  // REG_SZ, tab gives four fields with empty data.
  if (!line.empty() && line.back() == '\t') fields.emplace_back();
  return fields;
}

Store Parse(std::istream& in) {
  Store store;
  // Points at the values of the last K line, and std::map insertions keep it valid. V lines before
  // any K line, and lines with the wrong field count, are skipped.
  Values* current = nullptr;
  std::string line;
  while (std::getline(in, line)) {
    const std::vector<std::string> fields = SplitTabs(line);
    if (fields.size() == 2 && fields[0] == "K") {
      // Two K lines that differ only in case land in one key, with their values merged.
      current = &store[fields[1]];
    } else if (fields.size() == 4 && fields[0] == "V" && current != nullptr) {
      (*current)[fields[1]] = Value{fields[2], fields[3]};
    }
  }
  return store;
}

std::string Serialise(const Store& store) {
  std::string text;
  for (const auto& [key, values] : store) {
    // Keys come out in case-insensitive order, and each key's values follow in the same order.
    text += "K\t" + Escape(key) + "\n";
    for (const auto& [name, value] : values)
      text += "V\t" + Escape(name) + "\t" + Escape(value.type) + "\t" + Escape(value.data) + "\n";
  }
  return text;
}

// Locks the store, loads it, lets `change` edit it and, when it returns true, replaces the
// file atomically.
bool Transact(const std::filesystem::path& storeFile, const std::function<bool(Store&)>& change, std::string& error) {
  std::error_code failure;
  // A failure here is not reported; if the folder is still missing, opening the lock file below
  // fails and reports it.
  std::filesystem::create_directories(storeFile.parent_path(), failure);
  const std::string lockPath = storeFile.string() + ".lock";
  const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  // A blocking lock: a concurrent command waits here until the holder closes its lock descriptor.
  if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
    error = "ERROR: cannot lock the registry store " + lockPath + ": " + std::strerror(errno);
    if (lock >= 0) ::close(lock);
    return false;
  }
  // A missing store file reads as an empty store.
  std::ifstream in(storeFile);
  Store store = Parse(in);
  in.close();
  bool ok = change(store);
  if (ok) {
    const std::string temporary = storeFile.string() + ".new";
    std::ofstream out(temporary, std::ios::trunc);
    out << Serialise(store);
    out.close();
    // Writing a sibling .new file and renaming it means the store file is replaced whole; a failed
    // write or rename leaves the old file in place.
    if (!out || std::rename(temporary.c_str(), storeFile.c_str()) != 0) {
      error = "ERROR: cannot write the registry store " + storeFile.string();
      ok = false;
    }
  }
  ::close(lock);
  return ok;
}

const char* kMissing = "ERROR: The system was unable to find the specified registry key or value.";

}  // namespace

// Compares lowercased bytes, so "Run" and "RUN" are one map key, and a proper prefix sorts first.
bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) < std::tolower(y);
  });
}

std::optional<std::string> CanonicalKey(const std::string& key) {
  std::string trimmed = key;
  while (!trimmed.empty() && trimmed.back() == '\\') trimmed.pop_back();
  const std::string root = trimmed.substr(0, trimmed.find('\\'));
  const std::string rest = trimmed.substr(root.size());
  for (const auto& [shortName, longName] : kRootNames)
    if (EqualNoCase(root, shortName) || EqualNoCase(root, longName)) return longName + rest;
  return std::nullopt;
}

bool AddValue(const std::filesystem::path& store, const std::string& key, const std::string& name,
              const Value& value, bool overwrite, std::string& error) {
  return Transact(store, [&](Store& all) {
    // The key is created even when no value is added; a false return discards that, since nothing
    // is written.
    Values& values = all[key];
    if (!overwrite && values.contains(name)) {
      error = "ERROR: The value already exists; add /f to overwrite it.";
      return false;
    }
    values[name] = value;
    return true;
  }, error);
}

bool AddKey(const std::filesystem::path& store, const std::string& key, std::string& error) {
  return Transact(store, [&](Store& all) {
    // operator[] adds an empty key or leaves an existing one as it is; the store is rewritten
    // either way.
    all[key];
    return true;
  }, error);
}

bool DeleteKey(const std::filesystem::path& store, const std::string& key, std::string& error) {
  return Transact(store, [&](Store& all) {
    const std::size_t before = all.size();
    // Removes the key and every subkey. Matches ignore case and need a backslash right after the
    // key, so deleting ...\A also removes ...\A\B but not ...\AB.
    std::erase_if(all, [&](const auto& entry) {
      const std::string& candidate = entry.first;
      return EqualNoCase(candidate, key) ||
             (candidate.size() > key.size() && candidate[key.size()] == '\\' &&
              EqualNoCase(candidate.substr(0, key.size()), key));
    });
    if (all.size() == before) error = kMissing;
    // When nothing was removed, the change reports false and the store is not rewritten.
    return all.size() != before;
  }, error);
}

bool DeleteValue(const std::filesystem::path& store, const std::string& key, const std::string& name,
                 std::string& error) {
  return Transact(store, [&](Store& all) {
    const auto found = all.find(key);
    // Both the key lookup and the value name use the case-insensitive comparison.
    const bool erased = found != all.end() && found->second.erase(name) == 1;
    if (!erased) error = kMissing;
    return erased;
  }, error);
}

bool RestoreKey(const std::filesystem::path& store, const std::string& key, const std::optional<Values>& values,
                std::string& error) {
  return Transact(store, [&](Store& all) {
    if (values) {
      // Replaces all values at once, dropping any that are not in `values`; erasing an absent key
      // is no error.
      all[key] = *values;
    } else {
      all.erase(key);
    }
    return true;
  }, error);
}

std::optional<Values> ReadKey(const std::filesystem::path& store, const std::string& key) {
  std::ifstream in(store);
  // No lock is taken here; a missing file gives nullopt, the same as a missing key.
  if (!in) return std::nullopt;
  const Store all = Parse(in);
  const auto found = all.find(key);
  if (found == all.end()) return std::nullopt;
  return found->second;
}

}  // namespace platform::registry
