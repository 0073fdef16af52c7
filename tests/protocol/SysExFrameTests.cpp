#include "protocol/SysExFrame.h"

#include <gtest/gtest.h>

TEST (SysExFrame, Placeholder) {}
