#include "ZibManageDialog.h"

ZibManageDialog::ZibManageDialog()
{
    setBounds (0, 0, 1280, 932);
}

bool ZibManageDialog::tryClose()
{
    setVisible (false);
    return true;
}
