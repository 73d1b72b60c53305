// Drawing primitives at scale 1 and 2: where shapes land, clipping, global
// alpha and transforms.
#include "UiTestSupport.h"

#include <gtest/gtest.h>

namespace VSTGUI::test {
namespace {

// The ink is a near-white colour. The tests mostly judge coverage by alpha.
const CColor kInk(250, 250, 250);

// Every test of this suite runs at backing scale 1 and 2.
class DrawContextTest : public ::testing::TestWithParam<double>
{
protected:
	SharedPointer<COffscreenContext> canvas()
	{
		// Each call gives a new transparent 40 x 40 canvas, which blank() relies on.
		auto context = COffscreenContext::create(CPoint(40, 40), GetParam());
		context->setFillColor(kInk);
		context->setFrameColor(kInk);
		return context;
	}
	// A threshold of 200 lets edge pixels with partial coverage fail inked(), while blank()
	// demands zero coverage.
	static bool inked(const COffscreenContext& c, CPoint p) { return c.getPointColor(p).alpha > 200; }
	static bool blank(const COffscreenContext& c, CPoint p) { return c.getPointColor(p).alpha == 0; }
};

TEST_P(DrawContextTest, ShapesLandWhereAsked)
{
	{
		SCOPED_TRACE("a stroked 1-unit rectangle lies inside its bounds");
		auto c = canvas();
		// The 1-unit stroke lies inside the rectangle. Samples at 10.5 and 19.5 hit it, samples at
		// 9.5 and 20.5 miss, and the centre stays empty.
		c->drawRect(CRect(10, 10, 20, 20), kDrawStroked);
		EXPECT_TRUE(inked(*c, {10.5, 15}));
		EXPECT_TRUE(inked(*c, {19.5, 15}));
		EXPECT_TRUE(inked(*c, {15, 19.5}));
		EXPECT_TRUE(blank(*c, {9.5, 15}));
		EXPECT_TRUE(blank(*c, {20.5, 15}));
		EXPECT_TRUE(blank(*c, {15, 15}));
	}
	{
		SCOPED_TRACE("a 1-unit line covers the row it names");
		auto c = canvas();
		// A line at y = 12 fills the band from 12 to 13, so 12.2 and 12.8 are inked while 11.8 and
		// 13.2 are not.
		c->drawLine(CPoint(5, 12), CPoint(30, 12));
		EXPECT_TRUE(inked(*c, {15, 12.2}));
		EXPECT_TRUE(inked(*c, {15, 12.8}));
		EXPECT_TRUE(blank(*c, {15, 11.8}));
		EXPECT_TRUE(blank(*c, {15, 13.2}));
	}
	{
		SCOPED_TRACE("arc angles run clockwise from 3 o'clock");
		auto c = canvas();
		c->setDrawMode(kAntiAliasing);
		// With y pointing down, a sweep from 0 to 90 degrees clockwise from 3 o'clock fills the
		// lower-right quarter of the circle.
		c->drawArc(CRect(0, 0, 40, 40), 0.f, 90.f, kDrawFilled);
		EXPECT_TRUE(inked(*c, {30, 30}));  // lower right
		EXPECT_TRUE(blank(*c, {30, 10}));  // upper right
		EXPECT_TRUE(blank(*c, {10, 30}));  // lower left
	}
	{
		SCOPED_TRACE("a filled ellipse");
		auto c = canvas();
		// In a 40 x 20 ellipse, the centre is inked, the corner at (1, 1) lies outside the curve,
		// and y = 25 is below the bounds.
		c->drawEllipse(CRect(0, 0, 40, 20), kDrawFilled);
		EXPECT_TRUE(inked(*c, {20, 10}));
		EXPECT_TRUE(blank(*c, {1, 1}));
		EXPECT_TRUE(blank(*c, {20, 25}));
	}
}

TEST_P(DrawContextTest, ClipAlphaAndTransform)
{
	auto c = canvas();
	// The clip stops drawing at x = 20 in device-independent units.
	c->setClipRect(CRect(0, 0, 20, 40));
	{
		// The Transform object applies the shift only until the end of this block. The global
		// alpha set inside it stays in force afterwards.
		CDrawContext::Transform shift(*c, CGraphicsTransform().translate(5, 0));
		CRect clip;
		// Shifting the context by 5 moves the clip by -5 in local coordinates, giving 0..20 as
		// -5..15.
		EXPECT_EQ(c->getClipRect(clip), CRect(-5, 0, 15, 40)) << "the clip in local coordinates";
		c->setGlobalAlpha(0.5f);
		c->drawRect(CRect(0, 0, 30, 10), kDrawFilled); // lands on 5..35, clipped at 20
	}
	EXPECT_TRUE(blank(*c, {4, 5}));
	// Half alpha gives 128 of 255, with a tolerance of 1 for rounding.
	EXPECT_TRUE(near(c->getPointColor({10, 5}), CColor(250, 250, 250, 128), 1));
	EXPECT_TRUE(blank(*c, {25, 5}));

	// The saved state holds alpha 0.5 and the 0..20 clip. Inside it, alpha is raised to 1 and the
	// clip removed, so the rect at 30..40 is fully inked.
	c->saveGlobalState();
	c->setGlobalAlpha(1.f);
	c->resetClipRect();
	c->drawRect(CRect(30, 30, 40, 40), kDrawFilled);
	c->restoreGlobalState();
	EXPECT_EQ(c->getGlobalAlpha(), 0.5f);
	EXPECT_TRUE(inked(*c, {35, 35})) << describe(c->getPointColor({35, 35}));
	// After the restore, the clip again ends at 20, so this rect leaves no ink.
	c->drawRect(CRect(30, 20, 40, 30), kDrawFilled);
	EXPECT_TRUE(blank(*c, {35, 25})) << "the saved clip is back";

	// clearRect also obeys the clip, so it erases (10, 5) but leaves (35, 35).
	c->clearRect(CRect(0, 0, 40, 40));
	EXPECT_TRUE(blank(*c, {10, 5}));
	EXPECT_TRUE(inked(*c, {35, 35})) << "clearing keeps to the clip too";
}

INSTANTIATE_TEST_SUITE_P(Scales, DrawContextTest, ::testing::Values(1., 2.));

TEST(Geometry, RectSemantics)
{
	const CRect r(10, 10, 20, 20);
	// Rects are half-open: left and top are inside, right and bottom are not.
	EXPECT_TRUE(r.pointInside({10, 10}));
	EXPECT_FALSE(r.pointInside({20, 15})) << "right and bottom are outside";
	EXPECT_TRUE(r.rectOverlap(CRect(20, 20, 30, 30))) << "touching counts as overlapping";
	EXPECT_FALSE(r.rectOverlap(CRect(21, 10, 30, 20)));
	// bound() with a disjoint rect leaves an empty intersection.
	EXPECT_TRUE(CRect(r).bound(CRect(30, 30, 40, 40)).isEmpty());
	EXPECT_EQ(CRect(r).bound(CRect(15, 0, 40, 12)), CRect(15, 10, 20, 12));
	// inset(2, 3) moves each horizontal side in by 2 and each vertical side by 3.
	EXPECT_EQ(CRect(r).inset(2, 3), CRect(12, 13, 18, 17));
	EXPECT_EQ(CRect(r).offset(5, -5), CRect(15, 5, 25, 15));
	EXPECT_EQ(CRect(r).unite(CRect(0, 0, 1, 1)), CRect(0, 0, 20, 20));
}

TEST(Geometry, InvalidRectsMergeWhenTheyOverlap)
{
	// add() returns false when the rect is already covered or is empty.
	CInvalidRectList list;
	EXPECT_TRUE(list.add(CRect(0, 0, 10, 10)));
	EXPECT_FALSE(list.add(CRect(2, 2, 5, 5))) << "already covered";
	EXPECT_TRUE(list.add(CRect(20, 0, 30, 10)));
	EXPECT_EQ(list.data().size(), 2u);
	// The rect from 8 to 22 overlaps both stored rects, so all three merge into their union.
	EXPECT_TRUE(list.add(CRect(8, 0, 22, 5))) << "bridges both";
	ASSERT_EQ(list.data().size(), 1u);
	EXPECT_EQ(list.data().front(), CRect(0, 0, 30, 10));
	// A zero-width rect counts as empty and is refused.
	EXPECT_FALSE(list.add(CRect(5, 5, 5, 9))) << "empty";
}

TEST(Geometry, LibraryColorNames)
{
	struct Case
	{
		const char* name;
		bool found;
		CColor color;
	};
	// Names only match with the "~ " prefix and in exact case.
	const Case cases[] = {
	    {"~ BlackCColor", true, CColor(0, 0, 0, 255)},
	    {"~ WhiteCColor", true, CColor(255, 255, 255, 255)},
	    {"~ GreyCColor", true, CColor(127, 127, 127, 255)},
	    {"~ TransparentCColor", true, CColor(255, 255, 255, 0)},
	    {"BlackCColor", false, {}},
	    {"~ blackccolor", false, {}},
	};
	for (const auto& c : cases)
	{
		// The colour is preset so that a successful lookup visibly overwrites it. On a miss only
		// the return value is checked.
		CColor color(1, 2, 3, 4);
		EXPECT_EQ(lookupLibraryColor(c.name, color), c.found) << c.name;
		if (c.found)
		{
			EXPECT_EQ(color, c.color) << c.name;
		}
	}
}

} // namespace
} // namespace VSTGUI::test
