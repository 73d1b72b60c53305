// A list of rectangles to redraw; overlapping ones are merged.
#pragma once

#include "ui/lib/crect.h"

#include <vector>

namespace VSTGUI {

class CInvalidRectList
{
public:
	using RectList = std::vector<CRect>;

	// Empty rectangles are ignored. Returns true when the list changed.
	bool add(const CRect& rect);
	bool empty() const { return list.empty(); }
	void clear() { list.clear(); }
	const RectList& data() const { return list; }
	// The union of all rectangles.
	CRect bounds() const;

private:
	RectList list;
};

} // namespace VSTGUI
