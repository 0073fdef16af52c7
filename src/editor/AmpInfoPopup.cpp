#include "editor/AmpInfoPopup.h"

AmpInfoPopup::AmpInfoPopup()
{
    setVisible (false);
}
