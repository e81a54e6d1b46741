/*
 * Defines the one APP_DATA object, with no channel configuration loaded yet.
 */
#include "commonData/AppData.h"

AppData APP_DATA;
