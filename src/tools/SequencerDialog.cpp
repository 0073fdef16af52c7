#include "tools/SequencerDialog.h"

SequencerDialog::SequencerDialog()
{
    setBounds (0, 0, 1280, 932);
    setUnscaledBounds (0, 0, 1280, 932);
    setVisible (false);
}
