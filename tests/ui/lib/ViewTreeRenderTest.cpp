// A hand-built view tree rendered off-screen at scale 1 and 2: drawing order,
// clipping, transparency, opacity and redrawing only what was invalidated.
#include "UiTestSupport.h"

#include "ui/lib/platform/cairo/cairobitmap.h"

#include <gtest/gtest.h>

namespace VSTGUI::test {
namespace {

const CColor kFrameColor(20, 20, 20);
const CColor kPanelColor(60, 60, 160);
const CColor kUnderColor(200, 40, 40);
const CColor kOverColor(40, 200, 40);
const CColor kEdgeColor(230, 230, 40);
const CColor kFadedColor(255, 255, 255);

// frame 120 x 90, dark
//   panel (10,10)-(70,70), blue, opaque
//     under (0,0)-(30,30) red;  over (20,20)-(50,50) green (added later)
//     edge (50,50)-(90,90) yellow: reaches out of the panel and is clipped
//   glass (80,10)-(110,40): a transparent container (no colour drawn)
//   faded (80,50)-(110,80): white at opacity 0.5
//   hidden (0,80)-(20,90): invisible
struct Tree
{
	Tree()
	{
		frame = new CFrame(CRect(0, 0, 120, 90), nullptr);
		frame->setBackgroundColor(kFrameColor);
		panel = new CViewContainer(CRect(10, 10, 70, 70));
		panel->setBackgroundColor(kPanelColor);
		under = new ColorView(CRect(0, 0, 30, 30), kUnderColor);
		over = new ColorView(CRect(20, 20, 50, 50), kOverColor);
		edge = new ColorView(CRect(50, 50, 90, 90), kEdgeColor);
		panel->addView(under);
		panel->addView(over);
		panel->addView(edge);
		frame->addView(panel);
		glass = new CViewContainer(CRect(80, 10, 110, 40));
		glass->setBackgroundColor(kUnderColor);
		glass->setTransparency(true);
		frame->addView(glass);
		faded = new ColorView(CRect(80, 50, 110, 80), kFadedColor);
		faded->setAlphaValue(0.5f);
		frame->addView(faded);
		hidden = new ColorView(CRect(0, 80, 20, 90), kOverColor);
		hidden->setVisible(false);
		frame->addView(hidden);
	}
	~Tree() { frame->close(); }

	CFrame* frame;
	CViewContainer* panel;
	ColorView* under;
	ColorView* over;
	ColorView* edge;
	CViewContainer* glass;
	ColorView* faded;
	ColorView* hidden;
};

class ViewTreeRender : public ::testing::TestWithParam<double>
{
};

TEST_P(ViewTreeRender, ProbePixels)
{
	const double scale = GetParam();
	Tree tree;
	auto context = renderView(tree.frame, scale);
	ASSERT_TRUE(context);
	EXPECT_EQ(context->getPixelWidth(), static_cast<int>(120 * scale));
	EXPECT_EQ(context->getPixelHeight(), static_cast<int>(90 * scale));
	context->writePNG(outputPath("view_tree", scale));

	const CColor halfWhite(138, 138, 138); // white at 0.5 over the frame colour
	struct Probe
	{
		const char* what;
		CPoint where; // frame coordinates
		CColor expected;
	};
	const Probe probes[] = {
	    {"frame background", {2, 2}, kFrameColor},
	    {"panel background", {65, 15}, kPanelColor},
	    {"earlier child alone", {12, 12}, kUnderColor},
	    {"later child over earlier", {35, 35}, kOverColor},
	    {"later child alone", {55, 55}, kOverColor},
	    {"child inside the panel", {65, 65}, kEdgeColor},
	    {"child clipped at the panel's right edge", {70, 65}, kFrameColor},
	    {"child clipped at the panel's bottom edge", {65, 70}, kFrameColor},
	    {"last pixel inside the panel", {69.5, 69.5}, kEdgeColor},
	    {"transparent container draws no colour", {95, 25}, kFrameColor},
	    {"opacity 0.5 blends", {95, 65}, halfWhite},
	    {"invisible view not drawn", {10, 85}, kFrameColor},
	};
	for (const auto& p : probes)
	{
		const CColor got = context->getPointColor(p.where);
		EXPECT_TRUE(near(got, p.expected, 2)) << p.what << ": " << describe(got);
	}
	// Device pixels of the last view unit row inside the panel are all drawn.
	EXPECT_TRUE(near(context->getPixel(static_cast<int>(70 * scale) - 1, static_cast<int>(60 * scale)), kEdgeColor));
}

TEST_P(ViewTreeRender, RedrawsOnlyInvalidatedViews)
{
	const double scale = GetParam();
	Tree tree;
	auto context = renderView(tree.frame, scale);
	// Forget what adding the views invalidated; the full render covered it.
	tree.frame->drawInvalidRects(context);
	const int underDraws = tree.under->drawCount;
	const int overDraws = tree.over->drawCount;
	const int edgeDraws = tree.edge->drawCount;

	// Both change colour, but only `under` is invalidated.
	tree.under->color = CColor(255, 128, 0);
	tree.edge->color = CColor(255, 0, 255);
	tree.under->invalid();
	ASSERT_FALSE(tree.frame->getInvalidRects().empty());
	EXPECT_EQ(tree.frame->getInvalidRects().bounds(), CRect(10, 10, 40, 40));
	redrawInvalid(tree.frame, context);
	EXPECT_TRUE(tree.frame->getInvalidRects().empty());

	EXPECT_TRUE(near(context->getPointColor({12, 12}), CColor(255, 128, 0)));
	EXPECT_TRUE(near(context->getPointColor({35, 35}), kOverColor)) << "the later view is still on top";
	EXPECT_TRUE(near(context->getPointColor({65, 65}), kEdgeColor)) << "not invalidated: not redrawn";
	EXPECT_EQ(tree.under->drawCount, underDraws + 1);
	EXPECT_EQ(tree.over->drawCount, overDraws + 1) << "it overlaps the invalid rectangle";
	EXPECT_EQ(tree.edge->drawCount, edgeDraws) << "outside the invalid rectangle";

	// Hiding a view invalidates its area, and what lies under it shows again.
	tree.over->setVisible(false);
	redrawInvalid(tree.frame, context);
	EXPECT_TRUE(near(context->getPointColor({55, 55}), kPanelColor));
	EXPECT_TRUE(near(context->getPointColor({35, 35}), CColor(255, 128, 0)));

	// A dirty view is invalidated by the frame's idle.
	tree.edge->setDirty(true);
	tree.frame->idle();
	redrawInvalid(tree.frame, context);
	EXPECT_TRUE(near(context->getPointColor({65, 65}), CColor(255, 0, 255)));
}

INSTANTIATE_TEST_SUITE_P(Scales, ViewTreeRender, ::testing::Values(1., 2.));

TEST(ViewTreeRender, SingleViewRendersAtItsOwnOrigin)
{
	ColorView view(CRect(40, 30, 50, 36), kOverColor);
	auto context = renderView(&view, 2.);
	ASSERT_TRUE(context);
	EXPECT_EQ(context->getPixelWidth(), 20);
	EXPECT_EQ(context->getPixelHeight(), 12);
	EXPECT_TRUE(near(context->getPixel(0, 0), kOverColor));
	EXPECT_TRUE(near(context->getPixel(19, 11), kOverColor));

	const auto path = outputPath("single_view", 2.);
	ASSERT_TRUE(renderViewToPNG(&view, path, 2.));
	auto reloaded = CairoBitmap::loadPNGFile(path);
	ASSERT_TRUE(reloaded);
	EXPECT_EQ(reloaded->getSize(), CPoint(20, 12));
}

} // namespace
} // namespace VSTGUI::test
