#include "tools/TunerContent.h"

TunerContent::TunerContent()
{
    setBounds (0, 0, 1280, 932);
    setUnscaledBounds (0, 0, 1280, 932);
    setVisible (false);
}

void TunerContent::hidePanel()
{
    setVisible (false);
}
