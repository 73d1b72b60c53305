// The binding of one parameter to every control with its tag, as the library's VST 3 editor
// does it. A user gesture on a control reaches the edit controller as beginEdit, performEdit
// and endEdit; a change of the parameter (from the host or the controller) marks the binding
// and reaches the controls on the editor's next update tick, so a burst of changes costs one
// redraw and nothing runs on the thread that changed it.
//
// Lists and commands (step count > 0) run their controls in plain units, converted by the
// parameter object itself (toPlain / toNormalized), so a menu ticks and a button shows the entry
// the parameter's text names; menus list the parameter's value texts. Numeric parameters run
// normalised with the parameter's default as the control default. Read-only parameters (meters)
// take no mouse input. Text views show getParamStringByValue and commit through
// getParamValueByString.
#pragma once

#include "ui/lib/iviewlistener.h"

#include "base/source/fobject.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

#include <atomic>
#include <string>
#include <vector>

namespace VSTGUI {

class CControl;

class ParameterBinding : public Steinberg::FObject, public ViewListenerAdapter
{
public:
	// `parameter` may be null (the controller has no such parameter object): the binding then
	// asks the controller for every value.
	ParameterBinding(Steinberg::Vst::EditController* controller, Steinberg::Vst::Parameter* parameter);
	~ParameterBinding() noexcept override;

	Steinberg::Vst::ParamID getParameterID() const { return info.id; }
	const Steinberg::Vst::ParameterInfo& getInfo() const { return info; }
	bool runsInSteps() const { return info.stepCount > 0; }

	// Binds the control (set up as above, showing the parameter's value now); unbound when it
	// is deleted or by removeControl.
	void addControl(CControl* control);
	void removeControl(CControl* control);
	const std::vector<CControl*>& getControls() const { return controls; }

	// The gesture of one control.
	void beginEdit();
	void performEdit(CControl* control);
	void endEdit();
	bool isEditing() const { return editCount > 0; }

	// Moves every control to the parameter's value if it changed since the last time; true when
	// something moved. Called by the editor's update timer.
	bool applyPendingChange();

	// Control value (plain for lists, through the parameter's conversion) to normalised, and back.
	double toNormalized(float controlValue) const;
	float toControlValue(double normalized) const;
	std::string valueToText(float controlValue) const;
	bool textToValue(const char* text, float& controlValue) const;

	// IDependent (the parameter object's change notice)
	void PLUGIN_API update(Steinberg::FUnknown* changedUnknown, Steinberg::int32 message) override;

	// IViewListener
	void viewWillDelete(CView* view) override;

	OBJ_METHODS(ParameterBinding, Steinberg::FObject)

private:
	double currentNormalized() const;
	void showValue(CControl* control, double normalized);

	Steinberg::Vst::EditController* controller;
	Steinberg::IPtr<Steinberg::Vst::Parameter> parameter;
	Steinberg::Vst::ParameterInfo info{};
	std::vector<CControl*> controls;
	std::atomic<bool> changePending{false};
	int editCount{0};
};

} // namespace VSTGUI
