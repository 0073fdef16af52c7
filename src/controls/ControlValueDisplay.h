#pragma once

#include "effects/EffectInstanceRecord.h"

class QELEffectParam;

/** Shows a value the device reported in a control, by every class of control it is: a knob or
    fader its position and text, a drop-down the item of the value, a meter its level, a toggle,
    painted or image button its state, a readout or cab number its text, a Pelvox control the
    axis of the parameter. Nothing for a null control. */
void showParamValueInControl (QELEffectParam* control, const ParamInfo& info);
