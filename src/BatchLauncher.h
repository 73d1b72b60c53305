#pragma once
// Running one command line as a numbered batch file.

#include <cstdint>
#include <filesystem>
#include <string>

// Number of the next batch file; counts up for the whole run.
extern std::int32_t batchCounter;

// Writes the command line, without a line end, as "temp_corvane_<batchCounter>.bat" in the
// installer's private folder, runs it with administrator rights (the installer already has
// them), waits for it and deletes the file. Returns the batch's exit status, or -1 with
// `error` set when it could not be written or started.
int RunElevatedBatch(const std::filesystem::path& privateFolder, const std::string& command, std::string& error);
