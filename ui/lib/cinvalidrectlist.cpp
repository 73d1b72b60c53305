#include "ui/lib/cinvalidrectlist.h"

namespace VSTGUI {

bool CInvalidRectList::add(const CRect& rect)
{
	if (rect.isEmpty())
		return false;
	CRect merged(rect);
	for (const auto& r : list)
	{
		if (CRect(r).unite(merged) == r)
			return false; // already covered
	}
	// Merge with every rectangle it overlaps until none is left; a merge can
	// make the result overlap others.
	bool mergedAny = true;
	while (mergedAny)
	{
		mergedAny = false;
		for (auto it = list.begin(); it != list.end(); ++it)
		{
			CRect common(merged);
			common.bound(*it);
			if (!common.isEmpty())
			{
				merged.unite(*it);
				list.erase(it);
				mergedAny = true;
				break;
			}
		}
	}
	list.push_back(merged);
	return true;
}

CRect CInvalidRectList::bounds() const
{
	CRect result;
	for (const auto& r : list)
		result.unite(r);
	return result;
}

} // namespace VSTGUI
