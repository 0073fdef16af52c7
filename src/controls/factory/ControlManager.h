#pragma once

#include "controls/CabNameLabel.h"
#include "controls/CabNumReadout.h"
#include "controls/DropDownCtrl.h"
#include "controls/PelvoxControl.h"
#include "controls/Z3GraphCtrl.h"
#include "controls/Z3MeterCtrl.h"
#include "controls/Z3PaintedButton.h"
#include "controls/Z3ReadoutCtrl.h"
#include "controls/Z3RotaryKnob.h"
#include "controls/Z3SliderComponent.h"
#include "controls/Z3ToggleCtrl.h"
#include "platform/SingletonHolder.h"
#include "widgets/QELSliderBar.h"

#include <map>

class Ded3DeviceManager;
class Ded3GlobalConfiguration;
class DeviceOptionLists;
class EditorControl;
class EffectLayoutManager;
class EffectManager;
class ImageDepot;
class PageLayout;
class ListPicker;
class SkinManager;
struct PickerItem;

/**
    Builds the skinned control of one editor-page item and binds it to its device parameter.

    The looks come from the style records that loadControlStyles() reads from the skin's
    "GenericControls" section, one record per style name; the binding from the layout item, the
    parameter's definition, the block catalogue and the user's knob and wheel settings, which are
    read at every creation. Every service may be missing: the steps that need it are left out.
*/
class Ded3ControlManager
{
public:
    /** The services the factory uses; each may be null. */
    struct Services
    {
        SkinManager* skin = nullptr;
        EffectManager* effects = nullptr;
        EffectLayoutManager* layouts = nullptr;
        Ded3GlobalConfiguration* settings = nullptr;
        Ded3DeviceManager* devices = nullptr;
        ImageDepot* imageDepot = nullptr;
    };

    /** The option lists of one drop-down: parallel lists of numbered texts, names, ids and flags. */
    struct OptionList
    {
        juce::StringArray texts, names;
        juce::Array<int> ids, flags;
    };

    virtual ~Ded3ControlManager();

    /**
        The control of the layout item on the page of the effect, placed on the page's primary
        grid or, with alternateGrid, its mixer grid, and bound to its parameter; null for an item
        that shows nothing, an unknown type, a style that was never read or a Scene MIDI item
        whose name is not a scene slot 1-8. Drop-downs with a product option list take the
        picker window (not owned). The caller owns the control.
    */
    virtual std::unique_ptr<QELEffectParam> createControl (int effectId, const EditorControl& item,
                                                           const PageLayout* pageLayout, bool alternateGrid,
                                                           ListPicker* picker);

    /** The product's fixed item list of a drop-down for the parameter; false when it has none,
        leaving the lists alone. */
    virtual bool getOptionList (juce::uint16 effectId, juce::uint16 paramId, OptionList& list) = 0;

    /** Reads every style of the skin's "GenericControls" section into its record. Nothing
        happens without a skin, a document or the section; styles not in it keep their records. */
    void loadControlStyles (const SkinManager* skin);

    /** A label showing the menu arrow (character 201 of the skin fonts) in the style, or in the
        "labelMenuArrow" style for null; it stays on top and reports clicks as kind 1. */
    std::unique_ptr<QELLabelComponent> createIconLabel (const LabelStyle* style) const;

    /** A copy of the skin drawable named by the node's "image", placed at its "positionX" and
        "positionY" in its own size; null unless that is a composite drawable. */
    std::unique_ptr<juce::Drawable> createSkinImage (const juce::XmlElement& node) const;

    /** The same from the given skin (null without one), for a window built from a skin of its own. */
    static std::unique_ptr<juce::Drawable> createSkinImage (const SkinManager* skin, const juce::XmlElement& node);

    /** Gives the item a copy of the image depot's icon of the cab type (0 standard, 1 and 2 the
        higher resolutions). Without such an icon the item gets none and shows the list's marker
        for type 0 only. */
    void setCabTypeIcon (PickerItem& item, int cabType) const;

    //==============================================================================
    // The style records, by their names in "GenericControls"; null for a name that is not one.

    const Z3RotaryKnobProperties* findKnobStyle (const juce::String& name) const;
    const Z3SliderComponentProperties* findSliderStyle (const juce::String& name) const;
    const QELPaintedButtonStyle* findButtonStyle (const juce::String& name) const;
    const Z3PaintedButtonProperties* findDeviceButtonStyle (const juce::String& name) const;
    const DropDownProperties* findDropDownStyle (const juce::String& name) const;
    const Z3MeterCtrlProperties* findMeterStyle (const juce::String& name) const;
    const LabelStyle* findLabelStyle (const juce::String& name) const;
    const Z3GraphCtrlProperties* findGraphStyle (const juce::String& name) const;
    const Z3ReadoutCtrlProperties* findReadoutCtrlStyle (const juce::String& name) const;

    const Services& getServices() const noexcept { return services; }

    /** The component of a created control. */
    static juce::Component* asComponent (QELEffectParam* control);

    /** The characters a typed name may hold: the 95 printable ASCII characters, space to tilde. */
    static const juce::String& getNameCharacters();

protected:
    explicit Ded3ControlManager (const Services& servicesToUse);

private:
    struct Placement;

    std::unique_ptr<QELEffectParam> createByType (const juce::String& typeName, int effectId, juce::uint16 paramId,
                                                  int companionId, const EditorControl& item,
                                                  const Placement& placement, ListPicker* picker);
    void applyKnobSettings (Z3RotaryKnob& knob, int effectId, juce::uint16 paramId, int knobDirection) const;
    float getContrast() const;

    Services services;

    std::map<juce::String, Z3RotaryKnobProperties> knobStyles;
    std::map<juce::String, Z3SliderComponentProperties> sliderStyles;
    std::map<juce::String, Z3ToggleCtrlProperties> toggleStyles;
    std::map<juce::String, QELPaintedButtonStyle> buttonStyles;
    std::map<juce::String, Z3PaintedButtonProperties> deviceButtonStyles;
    std::map<juce::String, DropDownProperties> dropDownStyles;
    std::map<juce::String, Z3MeterCtrlProperties> meterStyles;
    std::map<juce::String, LabelStyle> labelStyles;
    CabNameLabel::KindColours cabNameColours;
    std::map<juce::String, Z3GraphCtrlProperties> graphStyles;
    CabNumReadoutProperties cabNumberStyle;
    std::map<juce::String, Z3ReadoutCtrlProperties> readoutCtrlStyles;
    std::map<juce::String, ZibFxReadoutProperties> readoutStyles;
    QELSliderBarProperties sliderBarStyle;
    PelvoxControlProperties pelvoxStyle;

    JUCE_DECLARE_NON_COPYABLE (Ded3ControlManager)
};

/** The KR5's control factory: it colours cab names by their resolution and supplies the fixed
    option lists of the device's drop-downs. */
class KR5ControlManager final : public Ded3ControlManager
{
public:
    /** With the services of the running program, those the container holds. */
    KR5ControlManager();

    explicit KR5ControlManager (const Services& servicesToUse);

    ~KR5ControlManager() override;

    std::unique_ptr<QELEffectParam> createControl (int effectId, const EditorControl& item,
                                                   const PageLayout* pageLayout, bool alternateGrid,
                                                   ListPicker* picker) override;

    /** The list of the parameter by the product's rule table (DeviceOptionLists). */
    bool getOptionList (juce::uint16 effectId, juce::uint16 paramId, OptionList& list) override;

    KR5_DECLARE_SINGLETON (KR5ControlManager)

private:
    std::unique_ptr<DeviceOptionLists> optionLists;
};
