#pragma once

// The cab files lie below the block library within the files folder: this include runs up a floor
// inside one band, and the include check must name it. Never compiled.
#include "files/blocklib/BlockDataConverter.h"
