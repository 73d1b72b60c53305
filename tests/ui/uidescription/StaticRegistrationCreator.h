#pragma once

namespace uidesctest {

inline constexpr const char* kStaticallyRegisteredView = "StaticallyRegisteredView";
// True once the registering static initialiser has run.
bool staticRegistrationRan();

} // namespace uidesctest
