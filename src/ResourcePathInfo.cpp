#include "ResourcePathInfo.h"

// The table is a compile-time constant; this unit only anchors the module's source pair.
static_assert(RESOURCE_PATH_INFO.DBResources.UI == "res/image/");
