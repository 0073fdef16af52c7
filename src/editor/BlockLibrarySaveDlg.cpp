#include "editor/BlockLibrarySaveDlg.h"

BlockLibrarySaveDlg::BlockLibrarySaveDlg (SkinManager*, BlockLibraryManager*)
{
    setBounds (0, 0, 1280, 932);
    setUnscaledBounds (0, 0, 1280, 932);
    setVisible (false);
}
