/*
 * Builds the entries for the two kinds of foot switch button and for the layout links dialog. Each
 * entry pairs a name and a list of states with a builder, which gets the skin, a style element and
 * one state and hands back a finished component. The switch builders leave the style element
 * unused and read a named skin section instead, so their sample style is an empty widget. The
 * dialog needs settings and a device manager to point to, so a wrapper component owns all three
 * and fills in the links after opening it.
 */
#include "FootswitchGallery.h"

#include "controls/FootswitchCtrl.h"
#include "controls/PPFootSwitchCtrl.h"
#include "device/KR5DeviceManager.h"
#include "footcontroller/KwLayoutLinksDlg.h"
#include "settings/Ded3GlobalConfiguration.h"

namespace
{
// Serves both as the name handed to setRingImage and as the key of the skin lookup, so the two
// cannot drift apart.
constexpr auto ringImage = "svg/footswitch/led_ring.svg";

/** Switch 5 of a layout: the preset down on tap, a scene on hold, overridden by a per-preset
    switch. States: "lcd" and "functions" (the two views), "over", "down" and "blinkLit" (the
    frame of the selected switch while it blinks lit). */
GalleryEntry footswitch()
{
    return { {}, "footswitch", { "lcd", "functions", "over", "down", "blinkLit" },
             [] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state)
             {
                 FootswitchStyle style;
                 readFootswitchProperties (&skin, skin.getSection ("KwFootSwitch"), style);
                 auto control = std::make_unique<FootswitchCtrl> ("footswitch");
                 control->applyStyle (style);
                 control->setBounds (style.bounds.withZeroOrigin());
                 // Switch numbers count from 0 here: 4 is switch 5.
                 control->setSwitchNumber (4);
                 // The flag picks the action a text belongs to: true for the tap, false for the
                 // hold. Each of the text pairs below follows the same rule.
                 control->setLcdText ("PRESET DOWN", true);
                 control->setLcdText ("SCENE 3", false);
                 control->setCategoryText ("Preset", true);
                 control->setFunctionText ("Decrement", true);
                 control->setCategoryText ("Scene", false);
                 control->setFunctionText ("Scene 3", false);
                 control->setOverrideText ("Override: PP# 2");
                 control->setRingImage (ringImage, skin.getDrawable (ringImage, false));
                 // Only "functions" turns the LCD view off, so "over", "down" and "blinkLit" are
                 // frames around the LCD view.
                 control->setViewMode (state != "functions");
                 control->setVisible (true); // showing a button puts it back in the mouse's state

                 if (state == "over")
                     control->setState (juce::Button::buttonOver);
                 else if (state == "down")
                     control->setState (juce::Button::buttonDown);
                 else if (state == "blinkLit")
                 {
                     control->setToggleState (true, juce::dontSendNotification);
                     control->setBlinking (true);
                     // Calling the tick by hand gives the lit frame without waiting for a message
                     // loop, and stopping the timer keeps a later tick from changing it again.
                     control->timerCallback(); // the first tick lights the frame
                     control->stopTimer();
                 }

                 return std::unique_ptr<juce::Component> (std::move (control));
             },
             "<Widget/>" };
}

/** Per-preset switch 3 with both lines, off and selected ("on"). */
GalleryEntry ppFootswitch()
{
    return { {}, "ppFootswitch", { "twoLines", "on" },
             [] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state)
             {
                 PPFootSwitchStyle style;
                 readPPFootSwitchProperties (&skin, skin.getSection ("PerPresetFootSwitch"), style);
                 auto control = std::make_unique<PPFootSwitchCtrl> ("footswitch");
                 control->applyStyle (style);
                 control->setBounds (style.bounds.withZeroOrigin());
                 // Counted from 0 as well: 2 is switch 3.
                 control->setSwitchNumber (2);
                 control->setFirstText ("Effect Bypass", true);
                 control->setSecondText ("Amp 1", true);
                 control->setFirstText ("Channel", false);
                 control->setSecondText ("Drive 1 B", false);
                 control->setRingImage (ringImage, skin.getDrawable (ringImage, false));
                 control->setToggleState (state == "on", juce::dontSendNotification);
                 control->setVisible (true);
                 return std::unique_ptr<juce::Component> (std::move (control));
             },
             "<Widget/>" };
}
/** The layout links dialog over the main content's frame with a few links set: for switch 5 of
    layout 2, for per-preset switch 24, and on a device without view links. */
class LayoutLinksView : public juce::Component
{
public:
    LayoutLinksView (const SkinManager& skin, const juce::String& state)
    {
        const auto viewLinks = state != "noViewLinks";
        // Leaving out the device manager is all that makes the "noViewLinks" case; the settings
        // are passed in every state.
        dialog = std::make_unique<KwLayoutLinksDlg> (Z3ComponentComm::Services { nullptr, nullptr, &settings,
                                                                                 viewLinks ? &devices : nullptr },
                                                     &skin);
        setSize (dialog->getWidth(), dialog->getHeight());
        addAndMakeVisible (*dialog);
        // Layout and switch count from 0, and a layout of -1 stands for a per-preset switch: (1,
        // 4) is switch 5 of layout 2, (-1, 23) is per-preset switch 24.
        dialog->open (18, state == "perPresetSwitch" ? -1 : 1, state == "perPresetSwitch" ? 23 : 4);

        // Pairs of a slot and the item id to select in it. A slot is the first of its group plus 0
        // to 2, so tapLayout1 + 1 is the second tap layout.
        const std::pair<int, int> shown[] { { KwLayoutLinksDlg::tapLayout1, 2 },     { KwLayoutLinksDlg::tapLayout1 + 1, 5 },
                                            { KwLayoutLinksDlg::tapLayout1 + 2, 0 }, { KwLayoutLinksDlg::holdLayout1, 9 },
                                            { KwLayoutLinksDlg::holdLayout1 + 1, 0 }, { KwLayoutLinksDlg::holdLayout1 + 2, 0 },
                                            { KwLayoutLinksDlg::tapView1, 1 },       { KwLayoutLinksDlg::tapView1 + 1, 2 },
                                            { KwLayoutLinksDlg::tapView1 + 2, 1 },   { KwLayoutLinksDlg::holdView1, 2 },
                                            { KwLayoutLinksDlg::holdView1 + 1, 1 },  { KwLayoutLinksDlg::holdView1 + 2, 1 } };

        // Slots that are absent or disabled are passed over, which lets one table serve all three
        // states.
        for (const auto& [slot, id] : shown)
            if (auto* dropDown = dialog->getSlot (slot); dropDown != nullptr && dropDown->isEnabled())
                dropDown->selectItemById (id, false);
    }

private:
    // The order of these members matters: the device manager is built with a pointer to the
    // settings, and the dialog gets pointers to both. Members are destroyed in reverse, so the
    // dialog goes first.
    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    KR5DeviceManager devices { &settings, nullptr, nullptr };
    std::unique_ptr<KwLayoutLinksDlg> dialog;
};

GalleryEntry layoutLinksDialog()
{
    GalleryEntry entry { {}, "layoutLinksDialog", { "kwSwitch", "perPresetSwitch", "noViewLinks" },
                         [] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state)
                         { return std::unique_ptr<juce::Component> (new LayoutLinksView (skin, state)); },
                         "<Widget/>" };
    entry.ownSheet = true;
    return entry;
}
} // namespace

std::vector<GalleryEntry> makeFootswitchEntries()
{
    std::vector<GalleryEntry> entries;
    entries.push_back (footswitch());
    entries.push_back (ppFootswitch());
    entries.push_back (layoutLinksDialog());
    return entries;
}
