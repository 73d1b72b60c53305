// Tooltips drawn in the frame: shown after the pointer rests on a view with a
// tooltip for a second, one line per line break, hidden when the pointer
// moves on or a button is pressed.
#include "ControlTestSupport.h"

#include "ui/lib/ctooltipsupport.h"

#include <gtest/gtest.h>

namespace VSTGUI::test {
namespace {

const CRect kEditorSize(0, 0, 564, 475);

struct TooltipFixture
{
	TooltipFixture() : f(kEditorSize)
	{
		slider = new CView(CRect(72, 125, 112, 308));
		slider->setTooltipText("Sets how long the reverberation\nlasts.");
		f.frame->addView(slider);
		plain = new CView(CRect(200, 125, 240, 308));
		f.frame->addView(plain);
		meter = new CView(CRect(0, 30, 16, 475));
		meter->setTooltipText("Input level.");
		f.frame->addView(meter);
		tooltips = std::make_unique<CTooltipSupport>(f.frame);
	}
	~TooltipFixture() { tooltips.reset(); }

	ControlFrame f;
	CView* slider;
	CView* plain;
	CView* meter;
	std::unique_ptr<CTooltipSupport> tooltips;
};

TEST(Tooltip, AppearsAfterTheDelayWithOneLinePerLineBreak)
{
	TooltipFixture t;
	t.f.hover(CPoint(90, 200));
	t.f.advance(999);
	EXPECT_FALSE(t.tooltips->isTooltipVisible());
	t.f.advance(1);
	ASSERT_TRUE(t.tooltips->isTooltipVisible());
	const auto* view = t.tooltips->getTooltipView();
	EXPECT_EQ(view->getLines(), (std::vector<std::string>{"Sets how long the reverberation", "lasts."}));
	// Below the pointer, on top of the editor, taking no clicks.
	EXPECT_EQ(view->getViewSize().top, 220.);
	EXPECT_EQ(view->getViewSize().left, 90.);
	EXPECT_EQ(view->getViewSize().getHeight(), 2 * CTooltipView::kLineHeight + 2 * CTooltipView::kPadding);
	EXPECT_EQ(t.f.frame->getView(t.f.frame->getNbViews() - 1), view);
	EXPECT_FALSE(view->getMouseEnabled());
}

TEST(Tooltip, MovingOnWithinTheViewRestartsTheDelay)
{
	TooltipFixture t;
	t.f.hover(CPoint(90, 200));
	t.f.advance(800);
	t.f.hover(CPoint(95, 230));
	t.f.advance(800);
	EXPECT_FALSE(t.tooltips->isTooltipVisible());
	t.f.advance(200);
	EXPECT_TRUE(t.tooltips->isTooltipVisible());
}

TEST(Tooltip, HidesWhenThePointerLeavesTheView)
{
	TooltipFixture t;
	t.f.hover(CPoint(90, 200));
	t.f.advance(1100);
	ASSERT_TRUE(t.tooltips->isTooltipVisible());
	t.f.hover(CPoint(220, 200));
	t.f.advance(200);
	EXPECT_FALSE(t.tooltips->isTooltipVisible());
	// The view under the pointer now has none: nothing comes back.
	t.f.advance(2000);
	EXPECT_FALSE(t.tooltips->isTooltipVisible());
}

TEST(Tooltip, HidesWhenThePointerMovesOnAfterItShowed)
{
	TooltipFixture t;
	t.f.hover(CPoint(90, 200));
	t.f.advance(1100);
	// Small moves stay.
	t.f.hover(CPoint(91, 201));
	t.f.advance(300);
	EXPECT_TRUE(t.tooltips->isTooltipVisible());
	t.f.hover(CPoint(100, 240));
	t.f.advance(200);
	EXPECT_FALSE(t.tooltips->isTooltipVisible());
}

TEST(Tooltip, APressHidesItAtOnce)
{
	TooltipFixture t;
	t.f.hover(CPoint(90, 200));
	t.f.advance(1100);
	t.f.down(CPoint(90, 200));
	EXPECT_FALSE(t.tooltips->isTooltipVisible());
	t.f.up(CPoint(90, 200));
}

TEST(Tooltip, StaysInsideTheEditorNearItsEdges)
{
	TooltipFixture t;
	t.f.hover(CPoint(8, 465));
	t.f.advance(1000);
	ASSERT_TRUE(t.tooltips->isTooltipVisible());
	const CRect& box = t.tooltips->getTooltipView()->getViewSize();
	EXPECT_LE(box.bottom, 465.);
	EXPECT_GE(box.left, 0.);
	EXPECT_EQ(t.tooltips->getTooltipView()->getLines(), (std::vector<std::string>{"Input level."}));
}

TEST(Tooltip, Render)
{
	TooltipFixture t;
	t.f.hover(CPoint(90, 200));
	t.f.advance(1000);
	for (double scale : {1., 2.})
	{
		auto render = renderView(t.f.frame, scale);
		ASSERT_TRUE(render->writePNG(outputPath("tooltip", scale)));
		// The box's pale face just inside its corner.
		const CRect& box = t.tooltips->getTooltipView()->getViewSize();
		EXPECT_GT(render->getPointColor(CPoint(box.left + 2, box.top + 2)).blue, 200);
	}
}

} // namespace
} // namespace VSTGUI::test
