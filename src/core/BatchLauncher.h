#pragma once
// Running one command line as a numbered batch file, from the file on disk to the shell that
// runs it.

#include <cstdint>
#include <filesystem>
#include <string>

// Number of the next batch file; counts up for the whole run.
extern std::int32_t batchCounter;

struct BatchResult {
  int status = -1;          // the batch's exit status; -1 when it could not be written or started
  std::string error;        // why it could not be written or started
  std::string errorOutput;  // what its commands wrote to standard error
};

// Writes the command line, without a line end, as "temp_corvane_<batchCounter>.bat" in the
// installer's private folder and runs it with /bin/sh, hidden: standard output discarded,
// standard error collected. The installer already has administrator rights, which the batch
// inherits. The environment holds only the root's program folders as PATH, the C locale, the
// root folder variable when set, and tar options that make tar apply the process's umask and
// give extracted files the caller's ownership instead of the archive's modes and owners.
// Waits for the batch and every command it started in the background; once a stop signal is
// noted (platform::StopSignals) they are stopped and waited for. The file is deleted after.
BatchResult RunElevatedBatch(const std::filesystem::path& privateFolder, const std::string& command);
