#pragma once

// The wire protocol knows no device model: this include runs up the floors, and the include
// check must name it. Never compiled.
#include "device/ParamEdit.h"
#include "platform/MillisecondClock.h"
