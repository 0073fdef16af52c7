#pragma once

#include "controls/ClickableLabel.h"
#include "controls/DropDownCtrl.h"
#include "controls/PPFootSwitchCtrl.h"
#include "footcontroller/SwitchEditorSupport.h"
#include "skin/FieldProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

class PPOverridesPage;
class PPSwitchEditor;
class QELLabelComponent;
class QELPaintedButton;
class SkinManager;
struct DropDownProperties;

/**
    The widgets of the per-preset switch editor, read from the skin sections "PPSwitchEditor" and
    "PerPresetFootSwitch": the two page buttons and the page backgrounds, the Clear All button of
    the Overrides page, and on the Definitions page the 24 definition buttons, the function
    drop-downs of the tap and hold halves, the halves' copy, paste and clear buttons, the layout
    links button, the labels, the ring-colour buttons and the ring images. The editor listens to
    every widget.
*/
class PPSwitchEditorWidgets
{
public:
    static constexpr int numSwitches = 24, numPageButtons = 2, numActionButtons = 8;

    /** Widgets for the editor, read from the skin (which may be null: then none are built). */
    PPSwitchEditorWidgets (PPSwitchEditor& editorToFill, const SkinManager* skinToRead);
    ~PPSwitchEditorWidgets();

    /** Builds the widgets on the editor and its two pages, and places the pages. */
    void build (PPOverridesPage& overridesPage, juce::Component& definitionsPage);

    /** Numbers the Definitions page's widgets in their focus order. */
    void setFocusOrder();

    /** Moves the page background under the selected page's button. */
    void placePageBackground (int view);

    /** Paints the background fields of the page shown. */
    void paintFields (juce::Graphics& g, int view, const PPOverridesPage& overridesPage) const;

    /** Selects the colour button of the value and marks it with the selection image. */
    void showSelectedColour (int colour);

    /** Shows definition n's ring in the colour (0-12) on its button. */
    void showRing (int n, int colour);

    /** The colour value of a colour button, -1 for another button. */
    int colourValueOf (const juce::Button* button) const noexcept;

    PPFootSwitchCtrl* getSwitchButton (int n) const noexcept;
    Z3DropDownCtrl* getFunctionDropDown (bool tap, int slot) const noexcept;
    QELPaintedButton* getColourButton (int value) const noexcept;
    QELPaintedButton* getActionButton (int which) const noexcept;
    ClickableLabel* getPageButton (int view) const noexcept;

    /** The function drop-downs, the tap half's slots first (null where the skin has none). */
    const std::array<std::unique_ptr<Z3DropDownCtrl>, 2 * SwitchEditorSupport::slotsPerHalf>& getFunctionDropDowns() const noexcept
    {
        return functionDropDowns;
    }

private:
    struct ColourButton
    {
        std::unique_ptr<QELPaintedButton> button;
        int value = 0;
    };

    void readPageGroup (const juce::XmlElement& section, PPOverridesPage& overridesPage, juce::Component& definitionsPage);
    void readOverridesGroup (const juce::XmlElement& section, PPOverridesPage& overridesPage);
    void readFunctionsGroup (const juce::XmlElement& section, juce::Component& definitionsPage);
    void createSwitchButtons (juce::Component& definitionsPage);
    void createFunctionDropDowns (const juce::XmlElement& section, const DropDownProperties& style,
                                  juce::Component& definitionsPage);
    void createColourButtons (const juce::XmlElement& section, const juce::XmlElement* templateElement,
                              juce::Component& definitionsPage);
    std::unique_ptr<QELPaintedButton> makeButton (const juce::XmlElement& element, juce::Component& parent,
                                                  juce::Point<int> origin);
    std::unique_ptr<QELLabelComponent> makeLabel (const juce::XmlElement& element, juce::Component& parent,
                                                  juce::Point<int> origin);

    PPSwitchEditor& editor;
    const SkinManager* const skin;

    std::array<std::unique_ptr<ClickableLabel>, numPageButtons> pageButtons;
    FieldProperties pageStroke, pageFill, switchesStroke, switchesFill, functionsField;
    std::array<std::unique_ptr<PPFootSwitchCtrl>, numSwitches> switchButtons;
    PPFootSwitchStyle switchStyle;
    std::array<std::unique_ptr<Z3DropDownCtrl>, 2 * SwitchEditorSupport::slotsPerHalf> functionDropDowns;
    std::array<std::unique_ptr<QELPaintedButton>, numActionButtons> actionButtons;
    juce::OwnedArray<QELLabelComponent> functionLabels;
    std::vector<ColourButton> colourButtons;
    juce::String selectionImage;
    juce::Rectangle<float> selectionPlacement;
    juce::StringArray ringImages;

    JUCE_DECLARE_NON_COPYABLE (PPSwitchEditorWidgets)
};
