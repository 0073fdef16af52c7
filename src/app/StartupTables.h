#pragma once

#include "protocol/ModelRecord.h"

/** The version a layout document's "Device" element must give for a model. */
struct LayoutFileCheck
{
    int modelId;
    int majorVersion;
};

/** The devices this editor supports. */
extern const ModelRecord supportedDeviceTable[];

/** The models whose block-library files the editor reads. */
extern const ModelRecord blockLibraryModelTable[];

/** The models and firmware major versions the layout documents may be written for. */
extern const LayoutFileCheck layoutFileCheckTable[];
