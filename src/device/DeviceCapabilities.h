#pragma once

#include <juce_core/juce_core.h>

class Ded3DeviceManager;
struct KwCategoryTable;

/**
    What the connected device and its firmware offer: the firmware gates, the parameter locations
    of features, the foot-switch tables and the product's block queries.

    This class answers for a device that offers none of it; the product's capabilities
    (KR5DeviceCapabilities) answer for its device from the version record and the system
    information the manager's identity holds.
*/
class DeviceCapabilities
{
public:
    /** The capabilities of a manager's device; the manager outlives them. */
    explicit DeviceCapabilities (Ded3DeviceManager& ownerToUse) : owner (ownerToUse) {}
    virtual ~DeviceCapabilities() = default;

    /** Asks the device about a block (nothing here). */
    virtual void sendBlockQuery (int blockId);

    /** Asks the device about a block where the firmware has the later query (nothing here). */
    virtual void sendBlockQueryGated (int blockId);

    /** True when the model keeps a change counter for each of its objects (blocks), so that a
        value needs asking again only after its block's counter moved. */
    virtual bool hasObjectCounters() const { return false; }

    virtual bool hasFeature4() const { return false; }

    /** A parameter location of the firmware; false when it has none. */
    virtual bool getFeatureParam5 (int& block, int& parameter) const;

    /** Four parameter locations of the firmware; false when it has none. */
    virtual bool getFeatureParams6 (int& first, int& second, int& third, int& fourth) const;

    /** Whether foot-switch layout links carry a view, which the layout jobs then copy and
        write; false with "Layout View Links are not supported by this firmware." */
    virtual bool supportsLayoutViewLinks (juce::String& text) const;

    /** The label of a parameter of a foot-switch function; false when there are no labels. */
    virtual bool getSwitchParamText (int category, int function, int index, juce::String& text) const;

    /** The functions of a foot-switch category; null when there are none. */
    virtual const KwCategoryTable* getSwitchFunctionTable (int category) const;

    /** False with "Scene Manager is not supported." */
    virtual bool supportsSceneManager (juce::String& text) const;

    /** False with "Scene Swap is not supported by this firmware." */
    virtual bool supportsSceneSwap (juce::String& text) const;

    /** False with "Performance View is not supported by this firmware." */
    virtual bool supportsPerformanceView (juce::String& text) const;

    virtual bool hasFeature13() const { return true; }
    virtual bool hasFeature14() const { return false; }
    virtual bool hasFeature15() const { return false; }
    virtual bool hasFeature16() const { return false; }
    virtual bool hasFeature18() const { return false; }

    /** True when the firmware answers the device-name query. */
    virtual bool supportsDeviceNameQuery() const { return false; }

    /** False with "Preset+Cab Bundle is not supported by this firmware." */
    virtual bool supportsPresetCabBundle (juce::String& text) const;

    /** False with "Setlists/Songs is not supported by this firmware." */
    virtual bool supportsSetlists (juce::String& text) const;

    /** True when the device offers blocks 202 and 203. */
    virtual bool hasExtraPoolBlocks() const { return false; }

    /** True from firmware 9.02. */
    virtual bool hasFirmware902() const { return false; }

    /** True while a device is connected whose firmware resets an amp channel in one command
        (the soft reset), which the preset manager then uses to refresh stored presets. */
    virtual bool supportsAmpSoftReset() const { return false; }

    /** The device's editor-refresh parameter; false when the firmware has none. */
    virtual bool getEditorRefreshParam (int& block, int& parameter) const;

    /** True from firmware 11.00. */
    virtual bool hasFirmware1100() const { return false; }
    virtual bool hasFirmware1100B() const { return false; }

    /** The parameter that identifies the product; false when there is none. */
    virtual bool getProductParamId (int& parameter) const;

    /** True when the connected firmware reports names for the cabinet values. */
    virtual bool supportsCabValueNames() const { return false; }

protected:
    Ded3DeviceManager& owner;

private:
    JUCE_DECLARE_NON_COPYABLE (DeviceCapabilities)
};
