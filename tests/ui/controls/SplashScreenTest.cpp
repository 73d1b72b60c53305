// The about button's splash: a click lays it over the whole editor as the
// modal view, fading in over the animation time on a power-2 curve; a click
// on it fades it out and ends the modal session.
#include "ControlTestSupport.h"

#include "ui/lib/controls/cbuttons.h"
#include "ui/lib/controls/csplashscreen.h"

#include <gtest/gtest.h>

namespace VSTGUI::test {
namespace {

using Log = std::vector<std::string>;

const CRect kEditorSize(0, 0, 564, 475);
const CRect kAboutRect(503, 5, 559, 25);
const CPoint kOnAbout(530, 15);
const CPoint kOnSplash(200, 200);

struct SplashFixture
{
	SplashFixture() : f(kEditorSize)
	{
		about = f.add(new CAnimationSplashScreen(kAboutRect, -1, makeStrip(56, 20, 1, {kBlueCColor}),
		                                         makeStrip(564, 475, 1, {kRedCColor})));
		about->setSplashRect(CRect(0, 0, 564, 475));
		about->setAnimationTime(500);
	}
	CView* splash() const { return about->getSplashView(); }

	ControlFrame f;
	CAnimationSplashScreen* about;
};

// (t / 500)^2 at the ticks of the animation timer.
float fadeIn(uint32_t ms)
{
	const float x = static_cast<float>(ms) / 500.f;
	return x * x;
}

TEST(SplashScreen, AClickFadesTheSplashInOnAPower2Curve)
{
	SplashFixture s;
	s.f.click(kOnAbout);
	ASSERT_EQ(s.f.frame->getModalView(), s.splash());
	EXPECT_EQ(s.splash()->getViewSize(), kEditorSize);
	EXPECT_EQ(s.splash()->getAlphaValue(), 0.f);
	EXPECT_FALSE(s.about->getMouseEnabled());
	EXPECT_EQ(s.f.listener.log, (Log{"value 7 1"}));

	s.f.advance(240);
	EXPECT_NEAR(s.splash()->getAlphaValue(), fadeIn(240), 1e-6);
	s.f.advance(256);
	EXPECT_NEAR(s.splash()->getAlphaValue(), fadeIn(496), 1e-6);
	s.f.advance(16);
	EXPECT_EQ(s.splash()->getAlphaValue(), 1.f);
	EXPECT_EQ(s.f.timers->runningTimers(), 0u);
}

TEST(SplashScreen, TheHalfFadedSplashIsDrawnHalfTransparent)
{
	SplashFixture s;
	s.f.click(kOnAbout);
	s.f.advance(352);
	// Red over the frame's black background at alpha (352 / 500)^2.
	const auto render = renderView(s.f.frame);
	EXPECT_NEAR(render->getPointColor(kOnSplash).red, fadeIn(352) * 255.f, 1.5);
	s.f.advance(200);
	EXPECT_EQ(renderView(s.f.frame)->getPointColor(kOnSplash), kRedCColor);
}

TEST(SplashScreen, WhileItIsUpOnlyTheSplashTakesClicks)
{
	SplashFixture s;
	auto* button = s.f.add(new COnOffButton(CRect(10, 10, 30, 30)), 9);
	s.f.click(kOnAbout);
	s.f.advance(600);
	s.f.click(CPoint(20, 20));
	EXPECT_EQ(button->getValue(), 0.f);
	// That click was the splash's: it fades out.
	EXPECT_FALSE(s.splash()->getMouseEnabled());
}

TEST(SplashScreen, AClickOnTheSplashFadesItOutAndEndsTheSession)
{
	SplashFixture s;
	s.f.click(kOnAbout);
	s.f.advance(600);
	s.f.listener.log.clear();

	s.f.click(kOnSplash);
	EXPECT_EQ(s.f.frame->getModalView(), s.splash());
	EXPECT_EQ(s.f.listener.log, (Log{"value 7 0"}));
	s.f.advance(240);
	EXPECT_NEAR(s.splash()->getAlphaValue(), 1.f - fadeIn(240), 1e-6);
	s.f.advance(272);
	EXPECT_EQ(s.f.frame->getModalView(), nullptr);
	EXPECT_FALSE(s.splash()->isAttached());
	EXPECT_TRUE(s.about->getMouseEnabled());
	EXPECT_TRUE(s.splash()->getMouseEnabled());
	EXPECT_EQ(s.about->getValue(), 0.f);

	// And it can be shown again.
	s.f.click(kOnAbout);
	EXPECT_EQ(s.f.frame->getModalView(), s.splash());
	EXPECT_EQ(s.splash()->getAlphaValue(), 0.f);
}

TEST(SplashScreen, ClosingDuringTheFadeInFadesOutFromWhereItGot)
{
	SplashFixture s;
	s.f.click(kOnAbout);
	s.f.advance(240);
	const float reached = s.splash()->getAlphaValue();
	s.f.click(kOnSplash);
	s.f.advance(240);
	EXPECT_NEAR(s.splash()->getAlphaValue(), reached * (1.f - fadeIn(240)), 1e-6);
	s.f.advance(300);
	EXPECT_EQ(s.f.frame->getModalView(), nullptr);
}

TEST(SplashScreen, OnlyALeftClickOpensIt)
{
	SplashFixture s;
	s.f.click(kOnAbout, MouseButton::Right);
	EXPECT_EQ(s.f.frame->getModalView(), nullptr);
}

} // namespace
} // namespace VSTGUI::test
