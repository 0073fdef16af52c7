#pragma once

#include "ZibManageDialog.h"
#include "manager/browser/BrowserChooserDlg.h"

// What the manager window's source files share: its text ids and small helpers.
namespace ZibManageShared
{
/** The ids of the window's texts in the UI text store. */
enum TextId
{
    introductionText = 50,
    closeWarningText = 52,
    tooFewTargetsText = 53,
    targetOverlapsText = 54,
    targetNotQueryableText = 55,
    saveQuestionText = 56,
    nothingToSaveText = 57,
    waitTimeText = 63,
    stopSaveText = 65,
    stopQueryText = 66,
    stopAmpResetText = 67,
    presetsTitleText = 92,
    cabsTitleText = 93,
    presetHelpTitleText = 108,
    cabHelpTitleText = 109,
    presetHelpText = 110,
    cabHelpText = 111
};

/** The help command that the help button runs. */
constexpr int tabHelpCommand = 2214;

/** The browser's scan dialog: the one among the window's siblings (children of the main
    content), or null. */
inline BrowserChooserDlg* findScanDialog (const juce::Component& window)
{
    if (auto* parent = window.getParentComponent())
        for (auto* sibling : parent->getChildren())
            if (auto* dialog = dynamic_cast<BrowserChooserDlg*> (sibling))
                return dialog;

    return nullptr;
}

/** Tabs 1 and 2. */
inline bool isCabTab (int tab) noexcept
{
    return tab == ZibManageDialog::cabsTab || tab == ZibManageDialog::plenexCabsTab;
}
} // namespace ZibManageShared
