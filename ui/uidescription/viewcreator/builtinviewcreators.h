// The library's own view creators, which the view factory's registry holds from its first
// use. A creator for another view class lives in a file of its own in this folder and joins
// the list in builtinviewcreators.cpp.
#pragma once

#include <vector>

namespace VSTGUI {

class IViewCreator;

namespace UIViewCreator {

const std::vector<const IViewCreator*>& builtInViewCreators();

} // namespace UIViewCreator
} // namespace VSTGUI
