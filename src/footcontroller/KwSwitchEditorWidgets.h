#pragma once

#include "controls/FootswitchCtrl.h"
#include "footcontroller/KwSwitchPoller.h"
#include "footcontroller/SwitchEditorSupport.h"
#include "skin/FieldProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <map>

class KwSwitchEditor;
struct DropDownProperties;
class SkinManager;
class Z3DropDownCtrl;

/**
    The widgets of the foot-switch layout editor, read from the skin sections "KwSwitchEditor" and
    "KwFootSwitch": the labels, buttons, readouts and drop-downs of the Layout, Switches and
    Functions groups by name, the layout buttons, the tap and hold halves' function drop-downs,
    the painted fields and the twelve switch controls of the grid. Every widget is a child of the
    editor, which listens to it; a widget missing from the skin is simply absent.
*/
class KwSwitchEditorWidgets
{
public:
    static constexpr int numLayouts = KwSwitchPoller::numLayouts, numSwitches = KwSwitchPoller::numSwitches;

    /** Called once the Functions group's widgets are built, with the group's section and the
        origin its widgets are placed from, so that the editor adds its own. */
    using GroupBuilt = std::function<void (const juce::XmlElement& section, juce::Point<int> origin)>;

    /** Widgets for the editor, read from the skin (which may be null: then only the switch
        controls are built). */
    KwSwitchEditorWidgets (KwSwitchEditor& editorToFill, const SkinManager* skinToRead);
    ~KwSwitchEditorWidgets();

    /** Builds the groups, then the switch controls. */
    void build (const GroupBuilt& functionsBuilt);

    /** Names the widget, makes it a visible child of the editor and keeps it under its group
        and name; nothing for a null widget. */
    void add (const juce::String& group, const juce::String& name, std::unique_ptr<juce::Component> widget);

    /** A widget by group and name, or null. */
    juce::Component* find (const juce::String& group, const juce::String& name) const;

    /** The layout buttons "1"-"8" and the Master button (null where the skin has none). */
    const std::array<juce::Button*, numLayouts>& getLayoutButtons() const noexcept { return layoutButtons; }

    /** The switch controls by grid position 0-11 (0-5 lower row, 6-11 upper row). */
    const std::array<std::unique_ptr<FootswitchCtrl>, numSwitches>& getSwitchControls() const noexcept
    {
        return switchControls;
    }

    /** The switch control at a grid position, or null outside 0-11. */
    FootswitchCtrl* getSwitchControl (int position) const noexcept;

    /** The function drop-downs, the tap half's slots first (null where the skin has none). */
    const std::array<Z3DropDownCtrl*, 2 * SwitchEditorSupport::slotsPerHalf>& getFunctionDropDowns() const noexcept
    {
        return functionDropDowns;
    }

    /** A function drop-down by half and slot, or null. */
    Z3DropDownCtrl* getFunctionDropDown (bool tap, int slot) const noexcept;

    /** Paints the groups' background and layout-name fields. */
    void paintFields (juce::Graphics& g) const;

private:
    void buildGroup (const juce::XmlElement& section, const juce::String& group, const GroupBuilt& functionsBuilt);
    void createLayoutButtons (const juce::XmlElement& element);
    void createSwitchControls();
    void createFunctionDropDowns (const juce::XmlElement& section, const DropDownProperties& style, juce::Point<int> origin);

    KwSwitchEditor& editor;
    const SkinManager* const skin;

    std::map<juce::String, std::unique_ptr<juce::Component>> widgets;
    std::vector<std::pair<juce::String, FieldProperties>> fields;
    std::array<juce::Button*, numLayouts> layoutButtons {};
    std::array<std::unique_ptr<FootswitchCtrl>, numSwitches> switchControls;
    std::array<Z3DropDownCtrl*, 2 * SwitchEditorSupport::slotsPerHalf> functionDropDowns {};
    FootswitchStyle switchStyle;
    juce::Point<int> switchOrigin;

    JUCE_DECLARE_NON_COPYABLE (KwSwitchEditorWidgets)
};
