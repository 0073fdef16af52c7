#pragma once

#include "devicelink/Z3ComponentComm.h"
#include "effects/ParamDefinition.h"
#include "params/TrackedValue.h"
#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class SkinManager;

/**
    A small panel over the main content that lists, for Amp 1 (block 58) and Amp 2 (block 59) of
    the current preset, the amp type chosen in each channel A to D ("Amp 1: (A) Studio Clean", or
    "Amp 2: Not Used" for an amp that is not on the grid).

    While shown it reads both amps' block data every GLOBAL_REFRESH_RATE x 100 ms; where the
    device keeps change counters an amp is read again only after its counter has moved. The
    control bar's two amp labels (named "AmpInfoPopopLauncher") toggle it; any other press in the
    window, a press inside the popup, or Escape hides it.
*/
class AmpInfoPopup final : public juce::Component,
                           public QELResizableComponent,
                           public Z3ComponentComm
{
public:
    /** The two amp blocks, and the amp type parameter of their channels. */
    static constexpr juce::uint16 amp1Block = 58, amp2Block = 59;
    static constexpr int ampTypeParameter = 10, amplifierType = 10;

    /** The component name of the controls whose presses leave the popup open. */
    static constexpr const char* launcherName = "AmpInfoPopopLauncher";

    /** A hidden popup with the services and skin of the running program. */
    AmpInfoPopup();

    /** A hidden popup with the given services and skin (which may be null). */
    AmpInfoPopup (const Services& deviceServices, SkinManager* skinToUse);

    ~AmpInfoPopup() override;

    /** Reads the skin section "AmpInfoPopup": bounds, background, font and the two columns of
        labels, replacing the labels built before. */
    void buildFromSkin();

    /** The per-tick poll: while shown, asks for the amps' block data at the refresh interval;
        always services the outstanding requests. */
    void pollDevice();

    /** Takes the connected device's model, whether it has a second amp, and the amp type names
        from the definitions read so far, and reads the amps again so that the labels name them. */
    void updateDeviceInfo();

    /** The label of a channel (0-3) of Amp 1 (amp 0) or Amp 2 (amp 1); null outside. */
    juce::Label* getChannelLabel (int amp, int channel) const;

    /** Whether Amp 2's labels are kept current. */
    bool isAmp2Enabled() const noexcept { return amp2Enabled; }

    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

    void visibilityChanged() override;
    void mouseDown (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics& g) override;

protected:
    void onBlockData (juce::uint16 id, const BlockData& data, const juce::MemoryBlock& replyBytes) override;

private:
    using LabelColumn = std::array<std::unique_ptr<juce::Label>, 4>;

    void pollAmp (juce::uint16 block, TrackedValue& pending);
    void stopListening();

    Ded3DeviceManager* deviceManager = nullptr;
    SkinManager* skin = nullptr;
    juce::uint32 lastPoll = 0;
    TrackedValue amp1Pending, amp2Pending;
    ParamDefinition::Ptr ampTypeNames;
    bool amp2Enabled = true;
    juce::uint32 shownAt = 0;
    LabelColumn amp1Labels, amp2Labels;
    juce::Colour background { 0x00000000 };

    juce::Component::SafePointer<juce::Component> listenedTo;

    JUCE_DECLARE_NON_COPYABLE (AmpInfoPopup)
};
