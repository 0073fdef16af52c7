#include "updates/KR5BackupDialog.h"

KR5BackupDialog::KR5BackupDialog (SkinManager&)
{
    setVisible (false);
}
