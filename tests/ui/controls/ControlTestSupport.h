// A frame driven by hand for the control tests: a manual timer factory,
// events sent through the frame's dispatch, a listener and an editor that
// record what the controls report, and bitmaps made on the fly.
#pragma once

#include "ui/lib/cbitmap.h"
#include "ui/lib/cframe.h"
#include "ui/lib/controls/ccontrol.h"
#include "ui/lib/platform/manualtimerfactory.h"
#include "ui/platform/offscreen/viewrenderer.h"

#include "ui/uidescription/uidescription.h"
#include "ui/uidescription/uidescriptionlog.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace VSTGUI::test {

// "begin 7", "value 7 0.5", "end 7" in the order the control reported them.
class RecordingListener : public IControlListener
{
public:
	void valueChanged(CControl* control) override;
	void controlBeginEdit(CControl* control) override;
	void controlEndEdit(CControl* control) override;

	std::vector<std::string> log;
	std::vector<float> values;
};

// Counts the edits the frame's editor hears and answers a knob mode.
class RecordingEditor : public VSTGUIEditorInterface
{
public:
	int32_t getKnobMode() const override { return knobMode; }
	void beginEdit(int32_t index) override { log.push_back("editor begin " + std::to_string(index)); }
	void endEdit(int32_t index) override { log.push_back("editor end " + std::to_string(index)); }

	int32_t knobMode{-1};
	std::vector<std::string> log;
};

// A vertical strip of `frames` frames of `width` x `frameHeight`, frame i
// filled with colour i (cycling through `colors`), with a twin at twice the
// size when `withTwin`.
SharedPointer<CBitmap> makeStrip(int width, int frameHeight, int frames, const std::vector<CColor>& colors,
                                 bool withTwin = true);
// The colour of frame i in such a strip.
CColor stripColor(const std::vector<CColor>& colors, int frame);
// The PNG bytes of such a strip at one scale.
std::vector<unsigned char> stripPNG(int width, int frameHeight, int frames, const std::vector<CColor>& colors,
                                    int scale = 1);

// An editor description written to a scratch folder with the pictures it
// names; the folder is the resource folder while it lives, and the
// description's log lines are collected.
class ScratchDescription
{
public:
	using Picture = std::pair<std::string, std::vector<unsigned char>>;
	explicit ScratchDescription(const std::string& json, const std::vector<Picture>& pictures = {});
	~ScratchDescription();
	ScratchDescription(const ScratchDescription&) = delete;
	ScratchDescription& operator=(const ScratchDescription&) = delete;

	UIDescription* get() const { return description; }
	bool parsed() const { return parseResult; }
	const std::vector<std::string>& logLines() const { return log; }
	// Log lines that contain `text`.
	size_t logCount(const std::string& text) const;

private:
	std::filesystem::path folder;
	std::string previousFolder;
	UIDescriptionLogSink previousSink;
	std::vector<std::string> log;
	SharedPointer<UIDescription> description;
	bool parseResult{false};
};

struct ControlFrame
{
	explicit ControlFrame(const CRect& size = CRect(0, 0, 400, 300));
	~ControlFrame();
	ControlFrame(const ControlFrame&) = delete;
	ControlFrame& operator=(const ControlFrame&) = delete;

	// Adds a control with the recording listener and tag 7; it is drawn once
	// (as an editor draws before the user clicks), so its value counts as
	// shown.
	template <typename T>
	T* add(T* control, int32_t tag = 7)
	{
		control->setListener(&listener);
		control->setTag(tag);
		frame->addView(control);
		control->invalid();
		return control;
	}
	// Sets a value as the editor's binding does: the control shows it.
	static void show(CControl* control, float value);

	void down(const CPoint& where, MouseButton button = MouseButton::Left, Modifiers mods = {}, uint32_t clicks = 1);
	void move(const CPoint& where, MouseButton button = MouseButton::Left);
	void up(const CPoint& where, MouseButton button = MouseButton::Left);
	void click(const CPoint& where, MouseButton button = MouseButton::Left, Modifiers mods = {});
	void doubleClick(const CPoint& where);
	void hover(const CPoint& where);
	// Returns whether a view took the event.
	bool wheel(const CPoint& where, double deltaX, double deltaY, Modifiers mods = {});
	bool key(VirtualKey virt, char32_t character = 0, Modifiers mods = {});
	void type(const std::string& ascii);
	void advance(uint64_t ms) { timers->advance(ms); }

	SharedPointer<ManualTimerFactory> timers;
	RecordingEditor editor;
	RecordingListener listener;
	CFrame* frame{nullptr};
};

} // namespace VSTGUI::test

namespace VSTGUI::test {
// A file in the build folder for looking at: `stem`_`scale`x.png.
inline std::string outputPath(const char* stem, double scale)
{
	std::string path(UI_TEST_OUTPUT_DIR);
	path.append("/").append(stem).append(scale > 1. ? "_2x.png" : "_1x.png");
	return path;
}
} // namespace VSTGUI::test
