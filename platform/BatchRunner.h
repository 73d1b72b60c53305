#pragma once
// Batch files on Linux: run by /bin/sh with a clean environment.

#include <filesystem>
#include <string>

namespace platform {

// Runs the batch file with /bin/sh, hidden (its standard output is discarded), and waits for it and for every command it started in the
// background (the "&" between commands). The environment holds only the root's program
// folders as PATH, the C locale, the root folder variable when set, and tar options that make
// extracted files take the 022 umask and the caller's ownership instead of the archive's
// modes. Returns the exit status of the batch, or -1 with `error` set.
int RunBatchFile(const std::filesystem::path& batchFile, std::string& error);

}  // namespace platform
