#pragma once

#include "protocol/ModelRecord.h"

/** A row of a built-in {number, name} table; tables end with number -1 and a null name. */
struct NumberedName
{
    int number;
    const char* name;
};

/** The version a layout document's "Device" element must give for a model. */
struct LayoutFileCheck
{
    int modelId;
    int majorVersion;
};

/** Block-type names of the layout documents, numbers 1-58. */
extern const NumberedName blockTypeNameTable[];

/** Effect-id names of the layout documents ("ID_NULL" 0 ... "ID_PERFORM" 201, "ID_SHUNT" 1024). */
extern const NumberedName effectIdNameTable[];

/** Page-layout names of the layout documents, numbers 1-14. */
extern const NumberedName pageLayoutNameTable[];

/** The devices this editor supports. */
extern const ModelRecord supportedDeviceTable[];

/** The models whose block-library files the editor reads. */
extern const ModelRecord blockLibraryModelTable[];

/** The models and firmware major versions the layout documents may be written for. */
extern const LayoutFileCheck layoutFileCheckTable[];
