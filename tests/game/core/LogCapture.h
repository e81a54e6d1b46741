// The game tests' name for the one log capture of the test support.
#pragma once

#include "support/LogCapture.h"

using herogrid::test::LogCapture;
