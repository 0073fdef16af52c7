#pragma once

/** The resolution of the cab that an imported IR becomes; the setting IR_OUTPUT_FORMAT holds 1 or
    2, and a Plenex slot takes 3. */
enum class CabResolution
{
    standard = 1,
    finedex = 2,
    plenex = 3
};

/** How an imported IR is shaped before it becomes a cab; the setting IR_PROCESSING_MODE holds these
    values. */
enum class IrProcessingMode
{
    none = 1,
    autoTrim = 2,
    minimumPhase = 3
};
