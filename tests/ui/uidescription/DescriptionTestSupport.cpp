/*
 * Implements the description test helpers: a log capture that swaps in its own sink for its
 * lifetime and then puts the earlier sink back, a temporary folder made and removed around a test,
 * whole-file reading, and a builder that wraps given children in one template's JSON.
 */
#include "tests/ui/uidescription/DescriptionTestSupport.h"

#include <fstream>
#include <random>
#include <sstream>

namespace uidesctest {

LogCapture::LogCapture()
{
	// Keeps the sink that was in place so the destructor can restore it.
	previous = VSTGUI::setUIDescriptionLogSink([this](const std::string& line) { collected.push_back(line); });
}

LogCapture::~LogCapture()
{
	VSTGUI::setUIDescriptionLogSink(previous);
}

size_t LogCapture::count(const std::string& text) const
{
	size_t n = 0;
	// Counts lines, not occurrences: a line holding the text twice adds one.
	for (const auto& line : collected)
		n += line.find(text) != std::string::npos;
	return n;
}

std::string LogCapture::joined() const
{
	std::string all;
	for (const auto& line : collected)
		all += line + "\n";
	return all;
}

ScratchFolder::ScratchFolder()
{
	std::random_device random;
	// A random number in the name makes it unlikely that two runs share a folder.
	folder = std::filesystem::temp_directory_path() / ("uidesc-test-" + std::to_string(random()));
	std::filesystem::create_directories(folder);
}

ScratchFolder::~ScratchFolder()
{
	std::error_code ignored;
	// The error_code overload keeps a failed removal from throwing out of the destructor.
	std::filesystem::remove_all(folder, ignored);
}

std::string ScratchFolder::write(const std::string& name, const std::string& text) const
{
	const auto file = folder / name;
	std::ofstream(file, std::ios::binary) << text;
	return file.string();
}

std::string bundleDescriptionPath()
{
	return std::string(HALLMERE_BUNDLE_PATH) + "/Contents/Resources/editor.uidesc";
}

std::string readFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream text;
	text << in.rdbuf();
	return text.str();
}

std::string descriptionWithTemplate(const std::string& rootAttributes, const std::string& children,
                                    const std::string& extraMembers)
{
	// With empty rootAttributes no comma follows the size. extraMembers is pasted raw before
	// "templates", so a non-empty value must end with its own comma.
	return R"({"vstgui-ui-description": {"version": "1", )" + extraMembers +
	       R"( "templates": {"t": {"attributes": {"class": "CViewContainer", "size": "100, 50")" +
	       (rootAttributes.empty() ? "" : ", " + rootAttributes) + R"(}, "children": {)" + children + "}}}}}";
}

} // namespace uidesctest
