#include "PreferencesDialog.h"

PreferencesDialog::PreferencesDialog()
{
    setBounds (0, 0, 1280, 932);
}
