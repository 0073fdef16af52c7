#include "setlists/SongSetListDlg.h"

SongSetListDlg::SongSetListDlg()
{
    setBounds (0, 0, 1280, 932);
    setUnscaledBounds (0, 0, 1280, 932);
    setVisible (false);
}

void SongSetListDlg::hidePanel()
{
    setVisible (false);
}
