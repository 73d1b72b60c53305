#include "ui/uidescription/viewcreator/builtinviewcreators.h"

#include "ui/uidescription/viewcreator/viewcontainercreator.h"
#include "ui/uidescription/viewcreator/viewcreator.h"

namespace VSTGUI {
namespace UIViewCreator {

const std::vector<const IViewCreator*>& builtInViewCreators()
{
	// Function-local: ready whenever the registry is first used, even from a static
	// initialiser in another file.
	static const ViewCreator view;
	static const ViewContainerCreator viewContainer;
	static const std::vector<const IViewCreator*> creators = {&view, &viewContainer};
	return creators;
}

} // namespace UIViewCreator
} // namespace VSTGUI
