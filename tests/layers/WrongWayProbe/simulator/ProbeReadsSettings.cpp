// The simulated device speaks only the wire protocol: the settings folder lies below it, but the
// include check must name this include all the same. Never compiled.
#include "protocol/SysExFrame.h"
#include "settings/GlobalConfiguration.h"
