#pragma once

#include "ZibManageDialog.h"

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

/** Tabs 1 and 2. */
inline bool isCabTab (int tab) noexcept
{
    return tab == ZibManageDialog::cabsTab || tab == ZibManageDialog::plenexCabsTab;
}
} // namespace ZibManageShared
