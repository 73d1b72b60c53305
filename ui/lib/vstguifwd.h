// Basic types and forward declarations shared by the whole view layer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace VSTGUI {

using CCoord = double;
using UTF8StringPtr = const char*;
using IdStringPtr = const char*;

class CPoint;
class CRect;
struct CColor;
class CFontDesc;
using CFontRef = CFontDesc*;
class CBitmap;
class CResourceDescription;
class CDrawContext;
class CGraphicsPath;
class CGraphicsTransform;
class CButtonState;
class CView;
class CViewContainer;
class CFrame;
class CVSTGUITimer;
class CBaseObject;
class CInvalidRectList;
class IViewListener;
class IMouseObserver;
class IPlatformBitmap;
class IPlatformFrame;
class IPlatformFrameCallback;
class IPlatformFrameConfig;
class IPlatformTimer;
class IPlatformTimerCallback;
class IPlatformTimerFactory;
class VSTGUIEditorInterface;

struct Event;
struct ModifierEvent;
struct MousePositionEvent;
struct MouseEvent;
struct MouseDownEvent;
struct MouseMoveEvent;
struct MouseUpEvent;
struct MouseCancelEvent;
struct MouseEnterEvent;
struct MouseExitEvent;
struct MouseWheelEvent;
struct KeyboardEvent;

// Horizontal text alignment inside a rectangle.
enum CHoriTxtAlign
{
	kLeftText = 0,
	kCenterText,
	kRightText
};

// How a shape is painted.
enum CDrawStyle
{
	kDrawStroked = 0,
	kDrawFilled,
	kDrawFilledAndStroked
};

// Results of the classic mouse handlers (kept beside the event hooks).
enum CMouseEventResult
{
	kMouseEventNotImplemented = 0,
	kMouseEventHandled,
	kMouseEventNotHandled,
	kMouseDownEventHandledButDontNeedMovedOrUpEvents,
	kMouseMoveEventHandledButDontNeedMoreEvents
};

// Mouse cursor shapes a platform frame may show.
enum CCursorType
{
	kCursorDefault = 0,
	kCursorWait,
	kCursorHSize,
	kCursorVSize,
	kCursorSizeAll,
	kCursorNESWSize,
	kCursorNWSESize,
	kCursorCopy,
	kCursorNotAllowed,
	kCursorHand,
	kCursorIBeam
};

// Knob tracking modes an editor may ask for.
enum CKnobMode
{
	kCircularMode = 0,
	kRelativCircularMode,
	kLinearMode
};

// Results of CBaseObject::notify.
enum CMessageResult
{
	kMessageUnknown = 0,
	kMessageNotified = 1
};

} // namespace VSTGUI
