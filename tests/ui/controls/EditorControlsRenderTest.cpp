// The editor's window built from its description with the compiled-in
// pictures: every control draws its value from its strip, at both scales, and
// the about screen lies over it. The renders are written for looking at.
#include "ControlTestSupport.h"

#include "resources/EditorBitmaps.h"
#include "ui/lib/controls/cknob.h"
#include "ui/lib/controls/coptionmenu.h"
#include "ui/lib/controls/csplashscreen.h"
#include "ui/lib/controls/cvumeter.h"
#include "ui/lib/resources.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace VSTGUI::test {
namespace {

std::string editorDescription()
{
	std::ifstream in(std::string(HALLMERE_SOURCE_DIR) + "/resources/editor.uidesc", std::ios::binary);
	std::ostringstream text;
	text << in.rdbuf();
	return text.str();
}

// Sets a control's value as the binding would, by tag, everywhere in a tree.
void setByTag(CViewContainer* container, int32_t tag, float normalized)
{
	container->forEachChild([&](CView* view) {
		if (auto* control = dynamic_cast<CControl*>(view); control && control->getTag() == tag)
		{
			control->setValueNormalized(normalized);
			control->valueChanged();
			control->invalid();
		}
		if (auto* inner = view->asViewContainer())
			setByTag(inner, tag, normalized);
	});
}

struct EditorWindow
{
	EditorWindow() : f(CRect(0, 0, 564, 475))
	{
		setEmbeddedResources(kEditorBitmaps, kEditorBitmapCount);
		description = std::make_unique<ScratchDescription>(editorDescription());
		root = description->get()->createView("view", nullptr);
		f.frame->addView(root);
		views = root->asViewContainer();
	}
	~EditorWindow()
	{
		f.frame->removeAll();
		description.reset();
		setEmbeddedResources(nullptr, 0);
	}

	ControlFrame f;
	std::unique_ptr<ScratchDescription> description;
	CView* root{nullptr};
	CViewContainer* views{nullptr};
};

TEST(EditorControlsRender, EveryPictureIsFoundAndEveryControlDrawsItsValue)
{
	EditorWindow w;
	EXPECT_EQ(w.description->logLines(), std::vector<std::string>{});

	// Meters: slow ones higher than the fast ones.
	const float levels[] = {0.62f, 0.55f, 0.70f, 0.61f};
	for (int32_t channel = 0; channel < 4; ++channel)
	{
		setByTag(w.views, 46 + channel, levels[channel] - 0.1f);
		setByTag(w.views, 50 + channel, levels[channel]);
	}
	// Knobs, sliders and switches somewhere along their ranges.
	const std::pair<int32_t, float> values[] = {
	    {6, 0.3f}, {7, 0.45f}, {8, 0.6f}, {9, 1.f}, {10, 0.3f}, {11, 0.5f}, {12, 0.5f}, {4, 0.375f},
	    {5, 0.15f}, {13, 0.5f}, {20, 0.5f}, {24, 0.5f}, {25, 1.f / 3.f}, {1, 1.f}, {32, 1.f}, {26, 1.f}};
	for (const auto& [tag, value] : values)
		setByTag(w.views, tag, value);
	auto* presets = dynamic_cast<COptionMenu*>(w.views->getView(46));
	ASSERT_NE(presets, nullptr);
	for (const char* name : {"Default", "Drum Room", "Kick Room"})
		presets->addEntry(name);
	presets->setMax(2.f);
	presets->setValue(1.f);

	for (double scale : {1., 2.})
	{
		auto render = renderView(w.f.frame, scale);
		ASSERT_TRUE(render->writePNG(outputPath("editor_controls", scale)));
		// The bypass button lit (value 1) differs from its unlit picture.
		EXPECT_NE(render->getPointColor(CPoint(170, 15)), render->getPointColor(CPoint(170, 15 + 100)));
	}

	// The freeze-mode knob shows mode 1 (Sustain) for a third.
	auto* freezeBlock = w.views->getView(42)->asViewContainer();
	auto* modeKnob = dynamic_cast<CAnimKnob*>(freezeBlock->getView(5));
	ASSERT_NE(modeKnob, nullptr);
	EXPECT_EQ(modeKnob->frameOffsetFor(modeKnob->getValueNormalized()), 20.);
	// The fast input meter's lit part starts at round(446 x 0.48) / 446 x 445.
	auto* meter = dynamic_cast<CVuMeter*>(w.views->getView(1));
	ASSERT_NE(meter, nullptr);
	EXPECT_NEAR(meter->litOffsetFor(0.52f), 214. / 446. * 445., 1e-4);
}

TEST(EditorControlsRender, AboutScreenOverTheEditor)
{
	EditorWindow w;
	w.f.click(CPoint(530, 15));
	w.f.advance(250);
	auto halfway = renderView(w.f.frame);
	ASSERT_TRUE(halfway->writePNG(outputPath("editor_splash_fading_in", 1.)));
	w.f.advance(300);
	for (double scale : {1., 2.})
	{
		auto render = renderView(w.f.frame, scale);
		ASSERT_TRUE(render->writePNG(outputPath("editor_splash", scale)));
	}
	auto* about = dynamic_cast<CAnimationSplashScreen*>(w.views->getView(49));
	ASSERT_NE(about, nullptr);
	EXPECT_EQ(w.f.frame->getModalView(), about->getSplashView());
	EXPECT_EQ(about->getSplashView()->getAlphaValue(), 1.f);
}

TEST(EditorControlsRender, NoteMenuOpenOverTheEditor)
{
	EditorWindow w;
	setByTag(w.views, 18, 1.f);
	w.f.advance(200);
	auto* preTempo = w.views->getView(39)->asViewContainer()->getView(0)->asViewContainer();
	ASSERT_NE(preTempo, nullptr);
	auto* menu = dynamic_cast<COptionMenu*>(preTempo->getView(1));
	ASSERT_NE(menu, nullptr);
	for (const char* text : {"auto", "1/32", "1/24", "1/20", "1/16", "1/12", "3/32", "1/10", "1/8", "3/20", "5/32",
	                         "1/6",  "3/16", "1/5",  "5/24", "7/32", "1/4",  "9/32", "7/24", "3/10", "5/16", "1/3",
	                         "11/32", "7/20", "3/8", "2/5", "13/32", "5/12", "7/16", "9/20", "11/24", "15/32", "1/2"})
		menu->addEntry(text);
	menu->setMax(32.f);
	ControlFrame::show(menu, 16.f);
	w.f.click(CPoint(433, 325));
	ASSERT_NE(w.f.frame->getModalView(), nullptr);
	for (double scale : {1., 2.})
		ASSERT_TRUE(renderView(w.f.frame, scale)->writePNG(outputPath("editor_note_menu", scale)));
}

} // namespace
} // namespace VSTGUI::test
