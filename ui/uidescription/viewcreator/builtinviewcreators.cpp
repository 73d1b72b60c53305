/*
 * Lists the library's own view creators, which the view factory registers when its registry is
 * first built.
 */
#include "ui/uidescription/viewcreator/builtinviewcreators.h"

#include "ui/uidescription/viewcreator/animationsplashscreencreator.h"
#include "ui/uidescription/viewcreator/animknobcreator.h"
#include "ui/uidescription/viewcreator/controlcreator.h"
#include "ui/uidescription/viewcreator/kickbuttoncreator.h"
#include "ui/uidescription/viewcreator/knobbasecreator.h"
#include "ui/uidescription/viewcreator/moviebuttoncreator.h"
#include "ui/uidescription/viewcreator/onoffbuttoncreator.h"
#include "ui/uidescription/viewcreator/optionmenucreator.h"
#include "ui/uidescription/viewcreator/paramdisplaycreator.h"
#include "ui/uidescription/viewcreator/slidercreator.h"
#include "ui/uidescription/viewcreator/texteditcreator.h"
#include "ui/uidescription/viewcreator/textlabelcreator.h"
#include "ui/uidescription/viewcreator/viewcontainercreator.h"
#include "ui/uidescription/viewcreator/viewcreator.h"
#include "ui/uidescription/viewcreator/viewswitchcontainercreator.h"
#include "ui/uidescription/viewcreator/vumetercreator.h"

namespace VSTGUI {
namespace UIViewCreator {

const std::vector<const IViewCreator*>& builtInViewCreators()
{
	// Function-local: ready whenever the registry is first used, even from a static
	// initialiser in another file.
	static const ViewCreator view;
	// Each creator is a function-local static, built on the first call and alive until exit, so
	// the registry's pointers to them stay valid.
	static const ViewContainerCreator viewContainer;
	static const ViewSwitchContainerCreator viewSwitchContainer;
	static const ControlCreator control;
	static const OnOffButtonCreator onOffButton;
	static const KickButtonCreator kickButton;
	static const MovieButtonCreator movieButton;
	static const KnobBaseCreator knobBase;
	static const AnimKnobCreator animKnob;
	static const SliderCreator slider;
	static const VuMeterCreator vuMeter;
	static const ParamDisplayCreator paramDisplay;
	static const TextLabelCreator textLabel;
	static const TextEditCreator textEdit;
	static const OptionMenuCreator optionMenu;
	static const AnimationSplashScreenCreator animationSplashScreen;
	// This is registration order; were two to share a name, the earlier would hold and the later
	// be refused. A base need not come before its derived class, as bases are looked up by name
	// only when a view is made.
	static const std::vector<const IViewCreator*> creators = {
	    &view,     &viewContainer, &viewSwitchContainer, &control,      &onOffButton, &kickButton,
	    &movieButton, &knobBase,   &animKnob,           &slider,       &vuMeter,     &paramDisplay,
	    &textLabel, &textEdit,     &optionMenu,         &animationSplashScreen};
	return creators;
}

} // namespace UIViewCreator
} // namespace VSTGUI
