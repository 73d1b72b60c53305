/*
 * Keeps the resource folder and the embedded table in one function-local static, and looks names
 * up in that table by a linear, case-insensitive scan.
 */
#include "ui/lib/resources.h"

#include <cctype>

namespace VSTGUI {

namespace {
struct ResourceSettings
{
	std::string folder;
	const EmbeddedResource* table{nullptr};
	std::size_t count{0};
};

ResourceSettings& settings()
{
	static ResourceSettings instance;
	return instance;
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
	// Names of different lengths never match. Bytes go through unsigned char so that tolower gets
	// valid values.
	if (a.size() != b.size())
		return false;
	for (std::size_t i = 0; i < a.size(); ++i)
	{
		if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
			return false;
	}
	return true;
}
} // namespace

void setResourceFolder(const std::string& folder)
{
	settings().folder = folder;
}

const std::string& getResourceFolder()
{
	return settings().folder;
}

void setEmbeddedResources(const EmbeddedResource* table, std::size_t count)
{
	settings().table = table;
	// A null table forces the count to 0, so the lookup finds nothing.
	settings().count = table ? count : 0;
}

const EmbeddedResource* findEmbeddedResource(std::string_view name)
{
	const auto& s = settings();
	for (std::size_t i = 0; i < s.count; ++i)
	{
		// Entries with a null name are skipped; among duplicate names, the first one wins.
		if (s.table[i].name && equalIgnoringCase(s.table[i].name, name))
			return &s.table[i];
	}
	return nullptr;
}

} // namespace VSTGUI
