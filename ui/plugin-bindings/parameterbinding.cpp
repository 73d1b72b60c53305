/*
 * Ties one VST3 parameter to any number of controls. Control values are normalized 0..1 for
 * continuous parameters and the parameter's plain values when runsInSteps(). A user's gesture
 * flows out through beginEdit, performEdit and endEdit to the controller. Changes from elsewhere
 * arrive through update as a flag, and applyPendingChange later pushes them into the controls that
 * are not being edited.
 */
#include "ui/plugin-bindings/parameterbinding.h"

#include "ui/lib/controls/ccontrol.h"
#include "ui/lib/controls/coptionmenu.h"
#include "ui/lib/controls/cparamdisplay.h"
#include "ui/lib/controls/ctextedit.h"

#include "public.sdk/source/vst/utility/stringconvert.h"

#include <algorithm>
#include <cmath>

using namespace Steinberg;

namespace VSTGUI {

ParameterBinding::ParameterBinding(Vst::EditController* controller_, Vst::Parameter* parameter_)
: controller(controller_), parameter(parameter_)
{
	// Without a parameter, info keeps its defaults and no change notices arrive, so
	// applyPendingChange rereads the value on every call.
	if (parameter)
	{
		info = parameter->getInfo();
		parameter->addDependent(this);
	}
}

ParameterBinding::~ParameterBinding() noexcept
{
	// Each control is removed in turn, so none keeps a listener or text function that points back
	// at this binding.
	while (!controls.empty())
		removeControl(controls.back());
	if (parameter)
		parameter->removeDependent(this);
}

double ParameterBinding::currentNormalized() const
{
	return controller->getParamNormalized(info.id);
}

// Whatever the conversion returns is clamped to 0..1 before it reaches the controller.
double ParameterBinding::toNormalized(float controlValue) const
{
	if (!runsInSteps())
		return std::clamp(static_cast<double>(controlValue), 0., 1.);
	// The parameter's own conversion, so a list's entry k is the value its text names.
	const double normalized = parameter ? parameter->toNormalized(controlValue)
	                                    : controller->plainParamToNormalized(info.id, controlValue);
	return std::clamp(normalized, 0., 1.);
}

float ParameterBinding::toControlValue(double normalized) const
{
	if (!runsInSteps())
		return static_cast<float>(normalized);
	// The entry the parameter itself selects (its text, and what the processor plays), not the
	// nearest step: between two steps they differ.
	return static_cast<float>(parameter ? parameter->toPlain(normalized)
	                                    : controller->normalizedParamToPlain(info.id, normalized));
}

std::string ParameterBinding::valueToText(float controlValue) const
{
	Vst::String128 text{};
	if (controller->getParamStringByValue(info.id, toNormalized(controlValue), text) != kResultOk)
		return {};
	return VST3::StringConvert::convert(text, 128);
}

bool ParameterBinding::textToValue(const char* text, float& controlValue) const
{
	if (!text)
		return false;
	std::u16string wide = VST3::StringConvert::convert(std::string(text));
	// The units array is zero-filled, so cutting the text at 127 units always leaves a terminating
	// zero in String128. A 200-unit text keeps its first 127.
	if (wide.size() > 127)
		wide.resize(127);
	Vst::String128 units{};
	std::copy(wide.begin(), wide.end(), units);
	Vst::ParamValue normalized = 0.;
	if (controller->getParamValueByString(info.id, units, normalized) != kResultOk)
		return false;
	controlValue = toControlValue(normalized);
	return true;
}

void ParameterBinding::addControl(CControl* control)
{
	if (!control || std::find(controls.begin(), controls.end(), control) != controls.end())
		return;
	controls.push_back(control);
	control->registerViewListener(this);

	if (runsInSteps())
	{
		control->setMin(toControlValue(0.));
		control->setMax(toControlValue(1.));
		control->setDefaultValue(toControlValue(info.defaultNormalizedValue));
		if (auto* menu = dynamic_cast<COptionMenu*>(control))
		{
			menu->removeAllEntry();
			// Entry i gets the text of control value i, so a parameter with stepCount 3 gets four
			// entries, for values 0 to 3.
			for (int32 i = 0; i <= info.stepCount; ++i)
				menu->addEntry(valueToText(static_cast<float>(i)));
		}
	}
	else
	{
		control->setMin(0.f);
		control->setMax(1.f);
		control->setDefaultValue(static_cast<float>(info.defaultNormalizedValue));
	}
	if (auto* display = dynamic_cast<CParamDisplay*>(control))
	{
		// Both lambdas capture this; removeControl clears them, so no control keeps a function
		// that calls into a destroyed binding.
		display->setValueToStringFunction2([this](float value, std::string& result, CParamDisplay*) {
			result = valueToText(value);
			return true;
		});
	}
	if (auto* textEdit = dynamic_cast<CTextEdit*>(control))
	{
		textEdit->setStringToValueFunction(
		    [this](UTF8StringPtr text, float& result, CTextEdit*) { return textToValue(text, result); });
	}
	if (info.flags & Vst::ParameterInfo::kIsReadOnly)
		control->setMouseEnabled(false);
	showValue(control, currentNormalized());
}

void ParameterBinding::removeControl(CControl* control)
{
	const auto it = std::find(controls.begin(), controls.end(), control);
	if (it == controls.end())
		return;
	controls.erase(it);
	control->unregisterViewListener(this);
	// The texts came from this binding.
	if (auto* display = dynamic_cast<CParamDisplay*>(control))
		display->setValueToStringFunction2(nullptr);
	if (auto* textEdit = dynamic_cast<CTextEdit*>(control))
		textEdit->setStringToValueFunction(nullptr);
}

void ParameterBinding::viewWillDelete(CView* view)
{
	if (auto* control = dynamic_cast<CControl*>(view))
		removeControl(control);
}

void ParameterBinding::showValue(CControl* control, double normalized)
{
	const float value = toControlValue(normalized);
	// A CParamDisplay is always set and redrawn, even when the value is unchanged.
	if (value == control->getValue() && !dynamic_cast<CParamDisplay*>(control))
		return;
	control->setValue(value);
	// Whoever else follows the control (a switch container) hears of the change; the editor
	// ignores it because the control is not being edited.
	control->valueChanged();
	control->invalid();
}

void ParameterBinding::beginEdit()
{
	// Nested gestures give the controller one begin and one end. Two beginEdit calls and then two
	// endEdit calls send beginEdit once and endEdit only on the second; an endEdit at zero is
	// ignored.
	if (editCount++ == 0)
		controller->beginEdit(info.id);
}

void ParameterBinding::performEdit(CControl* control)
{
	const double normalized = toNormalized(control->getValue());
	// The controller's own value is set first, so currentNormalized matches what is sent to the
	// host.
	controller->setParamNormalized(info.id, normalized);
	controller->performEdit(info.id, normalized);
}

void ParameterBinding::endEdit()
{
	if (editCount == 0)
		return;
	if (--editCount == 0)
		controller->endEdit(info.id);
}

void PLUGIN_API ParameterBinding::update(FUnknown*, int32 message)
{
	// Only records the notice; the controls are touched later, in applyPendingChange.
	if (message == IDependent::kChanged)
		changePending.store(true, std::memory_order_release);
}

bool ParameterBinding::applyPendingChange()
{
	if (!changePending.exchange(false, std::memory_order_acq_rel) && parameter)
		return false;
	const double normalized = currentNormalized();
	bool moved = false;
	// A copy of the list is walked because valueChanged on a control may lead to controls being
	// removed from the binding.
	for (CControl* control : std::vector<CControl*>(controls))
	{
		// A control in the middle of a gesture keeps what the user does.
		if (control->isEditing())
			continue;
		const float value = toControlValue(normalized);
		if (value != control->getValue())
		{
			showValue(control, normalized);
			moved = true;
		}
	}
	return moved;
}

} // namespace VSTGUI
