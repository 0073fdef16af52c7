/*
 * Sends menus to the runner that one process-wide pointer names, at first the modal one; an
 * override swaps the pointer for its own lifetime.
 */
#include "widgets/PopupMenuRunner.h"

namespace
{
// Returns a reference to the pointer itself, so that ScopedOverride can assign through it.
PopupMenuRunner*& installedRunner()
{
    static ModalPopupMenuRunner modal;
    static PopupMenuRunner* installed = &modal;
    return installed;
}
} // namespace

PopupMenuRunner& PopupMenuRunner::get()
{
    JUCE_ASSERT_MESSAGE_THREAD
    return *installedRunner();
}

int PopupMenuRunner::show (juce::PopupMenu menu, const juce::PopupMenu::Options& options)
{
    // A list dropping from a field is never narrower than the field.
    if (auto* target = options.getTargetComponent(); target != nullptr && options.getMinimumWidth() < target->getWidth())
        return get().run (std::move (menu), options.withMinimumWidth (target->getWidth()));

    return get().run (std::move (menu), options);
}

PopupMenuRunner::ScopedOverride::ScopedOverride (PopupMenuRunner& replacement)
    : previous (installedRunner())
{
    JUCE_ASSERT_MESSAGE_THREAD
    installedRunner() = &replacement;
}

// Nested overrides must end in reverse order: if the outer one ended first, the inner one would
// put the outer's replacement back.
PopupMenuRunner::ScopedOverride::~ScopedOverride()
{
    installedRunner() = previous;
}

//==============================================================================
int ModalPopupMenuRunner::run (juce::PopupMenu menu, const juce::PopupMenu::Options& options)
{
    return menu.showMenu (options);
}
