// Built only by the test Layers.CoreCodeCannotIncludeTheUserInterface, as part of a library below
// the user interface: the include must not be found.
#include <juce_gui_basics/juce_gui_basics.h>
