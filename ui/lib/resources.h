// Where pictures are found: a folder of files (the bundle's resources folder,
// set by the module at start-up) and the table of pictures compiled into the
// module.
#pragma once

#include "ui/lib/embeddedresource.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace VSTGUI {

// An empty folder turns the file lookup off.
void setResourceFolder(const std::string& folder);
const std::string& getResourceFolder();

// The table must live as long as it is set (usually static data).
void setEmbeddedResources(const EmbeddedResource* table, std::size_t count);
// The compiled-in resource of that name, compared without regard to case;
// nullptr when there is none.
const EmbeddedResource* findEmbeddedResource(std::string_view name);

} // namespace VSTGUI
