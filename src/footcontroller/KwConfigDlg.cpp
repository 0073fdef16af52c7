#include "footcontroller/KwConfigDlg.h"

KwConfigDlg::KwConfigDlg()
{
    setBounds (0, 0, 1280, 932);
    setUnscaledBounds (0, 0, 1280, 932);
    setVisible (false);
}
