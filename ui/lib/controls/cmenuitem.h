// One entry of an option menu.
#pragma once

#include "ui/lib/vstguibase.h"

#include <string>

namespace VSTGUI {

class CMenuItem : public CBaseObject
{
public:
	// Bit flags: an item can carry several at once, such as kChecked with kDisabled, and each
	// getter tests one bit.
	enum Flags : int32_t
	{
		kNoFlags = 0,
		kDisabled = 1 << 0,
		kTitle = 1 << 1,
		kChecked = 1 << 2,
		kSeparator = 1 << 3,
	};

	explicit CMenuItem(std::string title_, int32_t flags_ = kNoFlags, int32_t tag_ = -1)
	: title(std::move(title_)), flags(flags_), tag(tag_)
	{
	}

	const std::string& getTitle() const { return title; }
	void setTitle(std::string newTitle) { title = std::move(newTitle); }
	int32_t getTag() const { return tag; }
	void setTag(int32_t newTag) { tag = newTag; }

	// An item counts as enabled while its kDisabled bit is clear; setEnabled(false) sets that bit.
	bool isEnabled() const { return !(flags & kDisabled); }
	void setEnabled(bool state) { setFlag(kDisabled, !state); }
	// Any nonzero result of the mask converts to true.
	bool isChecked() const { return flags & kChecked; }
	void setChecked(bool state) { setFlag(kChecked, state); }
	bool isTitle() const { return flags & kTitle; }
	bool isSeparator() const { return flags & kSeparator; }
	// Separators and titles cannot be chosen.
	bool isSelectable() const { return isEnabled() && !isTitle() && !isSeparator(); }

private:
	// Sets or clears only the bits in flag and leaves the other bits as they are.
	void setFlag(int32_t flag, bool state) { flags = state ? (flags | flag) : (flags & ~flag); }

	std::string title;
	int32_t flags;
	int32_t tag;
};

} // namespace VSTGUI
