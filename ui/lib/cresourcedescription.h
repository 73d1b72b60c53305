// Names a picture: the "path" an editor description gives for a bitmap.
#pragma once

#include "ui/lib/vstguifwd.h"

#include <string>

namespace VSTGUI {

class CResourceDescription
{
public:
	CResourceDescription() = default;
	CResourceDescription(std::string name_) : name(std::move(name_)) {}
	CResourceDescription(UTF8StringPtr name_) : name(name_ ? name_ : "") {}

	const std::string& getName() const { return name; }
	bool empty() const { return name.empty(); }

private:
	std::string name;
};

} // namespace VSTGUI
