// What a description holds once read: its resources by name and its templates as trees of
// view nodes, in the file's order; of two entries with one name the first is kept.
#pragma once

#include "ui/uidescription/uiattributes.h"

#include <string>
#include <utility>
#include <vector>

namespace VSTGUI {
namespace Detail {

struct UIViewNode
{
	UIAttributes attributes;
	/** In creation order: the first child is created and drawn first. */
	std::vector<UIViewNode> children;
};

template <typename T>
using NamedEntries = std::vector<std::pair<std::string, T>>;

struct UIDescriptionData
{
	NamedEntries<UIAttributes> bitmaps;
	NamedEntries<std::string> colors;
	NamedEntries<std::string> controlTags;
	NamedEntries<UIAttributes> custom;
	NamedEntries<UIViewNode> templates;
};

} // namespace Detail
} // namespace VSTGUI
