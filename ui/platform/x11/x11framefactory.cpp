// CFrame::open's way to an X11 frame.
#include "ui/platform/x11/x11frame.h"

#include <cstdint>
#include <mutex>

namespace VSTGUI::X11 {

namespace {

class FrameFactory final : public IPlatformFrameFactory
{
public:
	PlatformFramePtr createFrame(IPlatformFrameCallback* frame, const CRect& size, void* parent,
	                             PlatformType parentType, IPlatformFrameConfig* config) override
	{
		auto* x11Config = dynamic_cast<FrameConfig*>(config);
		if (parentType != PlatformType::kX11EmbedWindowID || !x11Config)
			return nullptr;
		// Hosts pass the window's ID in the pointer.
		const auto parentWindow = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(parent));
		return Frame::create(frame, size, parentWindow, *x11Config);
	}
};

} // namespace

void installFrameFactory()
{
	static std::once_flag once;
	std::call_once(once, [] {
		// Lives as long as the process: frames may be created until the end.
		static FrameFactory factory;
		setPlatformFrameFactory(&factory);
	});
}

} // namespace VSTGUI::X11
