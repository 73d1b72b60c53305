// Helpers for the description tests: collecting log lines, scratch files, and the bundle's
// description.
#pragma once

#include "ui/uidescription/uidescriptionlog.h"

#include <filesystem>
#include <string>
#include <vector>

namespace uidesctest {

// Collects the description's log lines while it lives.
class LogCapture
{
public:
	LogCapture();
	~LogCapture();
	LogCapture(const LogCapture&) = delete;
	LogCapture& operator=(const LogCapture&) = delete;

	const std::vector<std::string>& lines() const { return collected; }
	// Lines that contain `text`.
	size_t count(const std::string& text) const;
	bool contains(const std::string& text) const { return count(text) > 0; }
	std::string joined() const;

private:
	std::vector<std::string> collected;
	VSTGUI::UIDescriptionLogSink previous;
};

// A folder of its own under the system's temporary folder, removed afterwards.
class ScratchFolder
{
public:
	ScratchFolder();
	~ScratchFolder();
	ScratchFolder(const ScratchFolder&) = delete;
	ScratchFolder& operator=(const ScratchFolder&) = delete;

	const std::filesystem::path& path() const { return folder; }
	// Writes `text` to a file of that name in the folder and returns its path.
	std::string write(const std::string& name, const std::string& text) const;

private:
	std::filesystem::path folder;
};

std::string bundleDescriptionPath();
std::string readFile(const std::string& path);

// A description around one template named "t" whose root has the given children (a JSON
// object body) and attributes, plus extra members of "vstgui-ui-description".
std::string descriptionWithTemplate(const std::string& rootAttributes, const std::string& children,
                                    const std::string& extraMembers = "");

} // namespace uidesctest
