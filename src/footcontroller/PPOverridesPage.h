#pragma once

#include "controls/ClickableLabel.h"
#include "controls/DropDownCtrl.h"
#include "params/TrackedValue.h"
#include "skin/FieldProperties.h"
#include "widgets/QELLabelComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class SkinManager;
class Z3ComponentComm;
struct ParamInfo;

/**
    The "Overrides" page of the per-preset switch editor: the nine foot-controller layouts, each
    with its name and, for each of its twelve switches, its function on the foot controller, a
    drop-down of the per-preset definition that overrides it ("None" or "PP# 1" to "PP# 24") and,
    when one does, a link to that definition.

    The page reads the foot controller's functions and layout names and the per-preset object's
    overrides through its editor's link to the device; the editor hands it the replies. The
    widgets come from the "Widget-Overrides" group of the skin section "PPSwitchEditor".
*/
class PPOverridesPage final : public juce::Component,
                              private juce::ChangeListener
{
public:
    static constexpr int numLayouts = 9, switchesPerLayout = 12;
    static constexpr int numRows = numLayouts * switchesPerLayout;

    /** The foot controller's object. */
    static constexpr int footControllerObject = 199;

    /** Asks and writes through the editor's link to the device. */
    explicit PPOverridesPage (Z3ComponentComm& deviceLink);

    ~PPOverridesPage() override;

    /** Reads the page's fields and builds the layout headers and the rows from the skin section,
        placed from the page's field in the page's coordinates. */
    void readSkin (const SkinManager* skin, const juce::XmlElement& section);

    /** Asks the layout names, the functions and the overrides that are due (everything when
        forced); nothing while the page is hidden. */
    void poll (bool force);

    /** Takes a text reply of the foot controller (a function or a layout name) or an integer reply
        of an override; false when the reply is not the page's. */
    bool takeText (const ParamInfo& info);
    bool takeInteger (const ParamInfo& info);

    /** Writes "no override" (-1) to all 108 switches, layout by layout. */
    void clearAll();

    /** The widgets of a row (0-107) or a layout (0-8); null when absent. */
    Z3DropDownCtrl* getOverrideDropDown (int row) const noexcept;
    ClickableLabel* getOverrideLink (int row) const noexcept;
    QELLabelComponent* getOverrideTypeLabel (int row) const noexcept;
    QELLabelComponent* getLayoutHeader (int layout) const noexcept;

    /** The page's field as the editor paints it under the page, in the editor's coordinates. */
    const FieldProperties& getFieldStroke() const noexcept { return fieldStroke; }
    const FieldProperties& getFieldFill() const noexcept { return fieldFill; }

    /** Called with a row's drop-down when the user changes it. */
    std::function<void (Z3DropDownCtrl&)> onOverrideChanged;

    /** Called with the definition (0-23) a row's link was clicked for. */
    std::function<void (int)> onDefinitionLinkClicked;

private:
    /** One switch of a layout. */
    struct OverrideRow
    {
        TrackedValue category, function, value;
        std::unique_ptr<QELLabelComponent> number, type;
        std::unique_ptr<Z3DropDownCtrl> dropDown;
        std::unique_ptr<ClickableLabel> link;
        int linkTarget = -1;
    };

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void createRows (const SkinManager* skin, const juce::XmlElement& section, const DropDownProperties& rowStyle);
    void refreshRow (int row);

    Z3ComponentComm& link;
    FieldProperties fieldStroke, fieldFill;
    std::array<TrackedValue, numLayouts> layoutNames;
    std::array<std::unique_ptr<QELLabelComponent>, numLayouts> layoutHeaders;
    std::array<OverrideRow, numRows> rows;

    JUCE_DECLARE_NON_COPYABLE (PPOverridesPage)
};
