/*
 * Helpers for the control tests: solid-colour PNG strips and bitmaps made from them, a listener
 * that records control callbacks as text lines, a scratch UI description, and a frame driven by
 * synthetic events. ScratchDescription writes its JSON and pictures into a fresh temporary folder,
 * installs that folder and a log sink, and parses. Its destructor restores both in reverse order
 * and deletes the folder. ControlFrame builds its CFrame under manual timers, and its mouse, wheel
 * and key methods dispatch events through that frame and report whether a view consumed them.
 */
#include "ControlTestSupport.h"

#include "tests/ui/PngBytes.h"

#include "ui/lib/platform/iplatformbitmap.h"
#include "ui/lib/resources.h"

#include <cairo.h>
#include <cstdio>
#include <fstream>
#include <random>

namespace VSTGUI::test {

namespace {
std::string formatValue(float value)
{
	char text[32];
	// %g gives the shortest form, so 1.0f prints as "1" and 0.5f as "0.5", matching the expected
	// logs such as "value 7 1".
	std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
	return text;
}

PlatformBitmapPtr stripAtScale(int width, int frameHeight, int frames, const std::vector<CColor>& colors, int scale)
{
	const auto bytes = stripPNG(width, frameHeight, frames, colors, scale);
	auto bitmap = createPlatformBitmapFromPNG(bytes.data(), bytes.size());
	// The factor makes a scale-2 image cover the same logical size as the scale-1 one. A failed
	// decode returns a null bitmap unchanged.
	if (bitmap)
		bitmap->setScaleFactor(scale);
	return bitmap;
}
} // namespace

std::vector<unsigned char> stripPNG(int width, int frameHeight, int frames, const std::vector<CColor>& colors,
                                    int scale)
{
	// The image stacks every frame vertically in pixels. For example, 20 by 20 frames, 2 frames,
	// at scale 2 give a 40 by 80 surface.
	cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * scale, frameHeight * frames * scale);
	cairo_t* cr = cairo_create(surface);
	for (int i = 0; i < frames; ++i)
	{
		const CColor c = stripColor(colors, i);
		cairo_set_source_rgba(cr, c.normRed(), c.normGreen(), c.normBlue(), c.normAlpha());
		// Frame i starts at row i * frameHeight * scale and fills the full width.
		cairo_rectangle(cr, 0, i * frameHeight * scale, width * scale, frameHeight * scale);
		cairo_fill(cr);
	}
	cairo_destroy(cr);
	// cairo_destroy only drops the context. The surface itself is freed by the encoder.
	return encodePNGAndDestroy(surface);
}

void RecordingListener::valueChanged(CControl* control)
{
	log.push_back("value " + std::to_string(control->getTag()) + " " + formatValue(control->getValue()));
	values.push_back(control->getValue());
}

void RecordingListener::controlBeginEdit(CControl* control)
{
	log.push_back("begin " + std::to_string(control->getTag()));
}

void RecordingListener::controlEndEdit(CControl* control)
{
	log.push_back("end " + std::to_string(control->getTag()));
}

CColor stripColor(const std::vector<CColor>& colors, int frame)
{
	// Frames beyond the colour count wrap around: with two colours, frame 3 gets colors[1].
	return colors[static_cast<size_t>(frame) % colors.size()];
}

SharedPointer<CBitmap> makeStrip(int width, int frameHeight, int frames, const std::vector<CColor>& colors,
                                 bool withTwin)
{
	auto bitmap = makeOwned<CBitmap>(stripAtScale(width, frameHeight, frames, colors, 1));
	if (withTwin)
		bitmap->addBitmap(stripAtScale(width, frameHeight, frames, colors, 2));
	return bitmap;
}

ScratchDescription::ScratchDescription(const std::string& json, const std::vector<Picture>& pictures)
{
	std::random_device random;
	// A random suffix gives each scratch description its own folder.
	folder = std::filesystem::temp_directory_path() / ("controls-test-" + std::to_string(random()));
	std::filesystem::create_directories(folder);
	std::ofstream(folder / "editor.uidesc", std::ios::binary) << json;
	for (const auto& [name, bytes] : pictures)
		std::ofstream(folder / name, std::ios::binary)
		    .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
	// The previous folder and sink are saved first so the destructor can put them back.
	previousFolder = getResourceFolder();
	setResourceFolder(folder.string());
	previousSink = setUIDescriptionLogSink([this](const std::string& line) { log.push_back(line); });
	description = makeOwned<UIDescription>(CResourceDescription("editor.uidesc"));
	parseResult = description->parse();
}

ScratchDescription::~ScratchDescription()
{
	// The description is released first, while this object's log sink and folder are still in
	// place.
	description = nullptr;
	setUIDescriptionLogSink(previousSink);
	setResourceFolder(previousFolder);
	std::error_code ignored;
	// The error_code overload keeps a failed removal from throwing out of the destructor.
	std::filesystem::remove_all(folder, ignored);
}

size_t ScratchDescription::logCount(const std::string& text) const
{
	size_t n = 0;
	for (const auto& line : log)
		n += line.find(text) != std::string::npos;
	return n;
}

ControlFrame::ControlFrame(const CRect& size) : timers(makeOwned<ManualTimerFactory>())
{
	// The manual timer factory is in force only while the CFrame is constructed.
	PlatformTimerFactoryScope scope(timers);
	frame = new CFrame(size, &editor);
}

ControlFrame::~ControlFrame()
{
	frame->close();
}

void ControlFrame::show(CControl* control, float value)
{
	control->setValue(value);
	// invalid() marks the control for redrawing, so the next render shows the new value.
	control->invalid();
}

void ControlFrame::down(const CPoint& where, MouseButton button, Modifiers mods, uint32_t clicks)
{
	MouseDownEvent event(where, button);
	event.modifiers = mods;
	event.clickCount = clicks;
	frame->dispatchEvent(event);
}

void ControlFrame::move(const CPoint& where, MouseButton button)
{
	MouseMoveEvent event(where, button);
	frame->dispatchEvent(event);
}

void ControlFrame::up(const CPoint& where, MouseButton button)
{
	MouseUpEvent event(where, button);
	frame->dispatchEvent(event);
}

void ControlFrame::click(const CPoint& where, MouseButton button, Modifiers mods)
{
	down(where, button, mods);
	up(where, button);
}

void ControlFrame::doubleClick(const CPoint& where)
{
	click(where);
	// After a plain click, the second press carries a click count of 2.
	down(where, MouseButton::Left, {}, 2);
	up(where);
}

void ControlFrame::hover(const CPoint& where)
{
	// An empty button state makes this a move with no button held.
	MouseMoveEvent event(where, MouseEventButtonState{});
	frame->dispatchEvent(event);
}

bool ControlFrame::wheel(const CPoint& where, double deltaX, double deltaY, Modifiers mods)
{
	MouseWheelEvent event;
	event.mousePosition = where;
	event.deltaX = deltaX;
	event.deltaY = deltaY;
	event.modifiers = mods;
	frame->dispatchEvent(event);
	// consumed reports whether a view handled the event.
	return event.consumed;
}

bool ControlFrame::key(VirtualKey virt, char32_t character, Modifiers mods)
{
	KeyboardEvent event(EventType::KeyDown);
	event.virt = virt;
	event.character = character;
	event.modifiers = mods;
	frame->dispatchEvent(event);
	return event.consumed;
}

void ControlFrame::type(const std::string& ascii)
{
	// Each character becomes one key-down event without a virtual key.
	for (char c : ascii)
		key(VirtualKey::None, static_cast<char32_t>(c));
}

} // namespace VSTGUI::test
