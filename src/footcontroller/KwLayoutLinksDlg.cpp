#include "footcontroller/KwLayoutLinksDlg.h"

KwLayoutLinksDlg::KwLayoutLinksDlg()
{
    setBounds (0, 0, 1280, 932);
    setUnscaledBounds (0, 0, 1280, 932);
    setVisible (false);
}
