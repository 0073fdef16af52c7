#include "GalleryEntries.h"
#include "LookAndFeelPreviews.h"

#include "manager/QMMenuBarModel.h"
#include "widgets/QELCheckBox.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELLedComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/QELToggleButton.h"
#include "widgets/ZibFxReadout.h"

namespace
{
/** A mouse-enter event for a component, as the framework would send it. */
juce::MouseEvent mouseEnterEvent (juce::Component& component)
{
    const auto now = juce::Time::getCurrentTime();
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre, {},
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, centre, now, 1, false);
}

//==============================================================================
/** A label of a style, with a text and, for styles the factory sizes itself, a width. */
GalleryEntry label (const char* name, const juce::String& text, juce::StringArray states, int width = 0)
{
    return { "GenericControls", name, std::move (states),
             [text, width] (const SkinManager& skin, const juce::XmlElement& element, const juce::String& state)
             {
                 LabelStyle style;
                 QELLabelComponent::readSkinProps (&skin, &element, style);
                 style.text = state == "empty" ? juce::String() : text;
                 auto built = QELLabelComponent::createFromProps (style);
                 built->setTopLeftPosition (0, 0);

                 if (width > 0)
                     built->setSize (width, built->getHeight());

                 built->setVisible (true);

                 if (state == "hover")
                     built->mouseEnter (mouseEnterEvent (*built));
                 else if (state == "selected")
                     built->setSelected (true);
                 else if (state == "disabled")
                     built->setEnabled (false);

                 return std::unique_ptr<juce::Component> (std::move (built));
             } };
}

/** A readout of a style showing a value, with units when given. */
GalleryEntry readout (const char* name, const juce::String& value, const juce::String& units)
{
    return { "GenericControls", name, { "idle", "hover", "editing", "disabled" },
             [value, units] (const SkinManager& skin, const juce::XmlElement& element, const juce::String& state)
             {
                 ZibFxReadoutProperties props;
                 ZibFxReadout::readSkinProps (&skin, &element, props);
                 auto built = ZibFxReadout::createFromProps (props);
                 built->setTopLeftPosition (0, 0);
                 built->setVisible (true);
                 built->setUnitsText (units);
                 built->setValueText (value);

                 if (state == "hover")
                     built->mouseEnter (mouseEnterEvent (*built));
                 else if (state == "editing")
                     built->showTextEditor();
                 else if (state == "disabled")
                     built->setEnabled (false);

                 return std::unique_ptr<juce::Component> (std::move (built));
             } };
}

/** A painted button of a style with a label. */
GalleryEntry button (const char* name, const juce::String& text)
{
    return { "GenericControls", name, { "normal", "over", "down", "toggled", "disabled" },
             [text] (const SkinManager& skin, const juce::XmlElement& element, const juce::String& state)
             {
                 QELPaintedButtonStyle style;
                 QELPaintedButton::readSkinProps (&skin, &element, style);
                 auto built = QELPaintedButton::createFromProps (style);
                 built->setTopLeftPosition (0, 0);
                 built->setVisible (true);
                 built->setParamName (text);

                 if (state == "over")
                     built->setState (juce::Button::buttonOver);
                 else if (state == "down")
                     built->setState (juce::Button::buttonDown);
                 else if (state == "toggled")
                 {
                     built->setToggleable (true);
                     built->showDeviceValue (1, 0, {});
                 }
                 else if (state == "disabled")
                     built->setEnabled (false);

                 return std::unique_ptr<juce::Component> (std::move (built));
             } };
}

//==============================================================================
/** A press of the left mouse button at the position. */
juce::MouseEvent pressEvent (juce::Component& component, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                             juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &component,
                             &component, now, position, now, 1, false);
}

/** A toggle of a style; "down" is the moment of the press, which flips it. */
GalleryEntry toggle (const char* name)
{
    return { "GenericControls", name, { "off", "on", "over", "down", "disabled" },
             [] (const SkinManager& skin, const juce::XmlElement& element, const juce::String& state)
             {
                 auto built = QELToggleButton::createFromSkin (&skin, &element);
                 built->setTopLeftPosition (0, 0);
                 built->setVisible (true);
                 built->setToggleState (state == "on");

                 if (state == "over")
                     built->mouseEnter (mouseEnterEvent (*built));
                 else if (state == "down")
                     built->mouseDown (pressEvent (*built, built->getButtonArea().getCentre().toFloat()));
                 else if (state == "disabled")
                     built->setEnabled (false);

                 return std::unique_ptr<juce::Component> (std::move (built));
             } };
}

/** A check box of a style. */
GalleryEntry checkBox (const char* name)
{
    return { "GenericControls", name, { "off", "on", "over", "disabled", "disabledOn" },
             [] (const SkinManager& skin, const juce::XmlElement& element, const juce::String& state)
             {
                 CheckBoxProperties props;
                 QELCheckBox::readSkinProps (&skin, &element, props);
                 auto built = QELCheckBox::createFromProps (props);
                 built->setTopLeftPosition (0, 0);
                 built->setVisible (true);
                 built->setToggleState (state == "on" || state == "disabledOn", juce::dontSendNotification);
                 built->setEnabled (! state.startsWith ("disabled"));

                 if (state == "over")
                     built->setState (juce::Button::buttonOver);

                 return std::unique_ptr<juce::Component> (std::move (built));
             } };
}

/** An LED of a style, lit while enabled. */
GalleryEntry led (const char* name)
{
    return { "GenericControls", name, { "on", "off" },
             [name] (const SkinManager& skin, const juce::XmlElement& element, const juce::String& state)
             {
                 auto built = QELLedComponent::createFromSkin (&skin, &element, name);
                 built->setTopLeftPosition (0, 0);
                 built->setVisible (true);
                 built->setEnabled (state == "on");
                 return std::unique_ptr<juce::Component> (std::move (built));
             } };
}

//==============================================================================
QelLookAndFeel& skinLookAndFeel()
{
    return dynamic_cast<QelLookAndFeel&> (juce::LookAndFeel::getDefaultLookAndFeel());
}

/** A skin section that the look-and-feel reads as a whole; its entry is named after it. */
GalleryEntry lookAndFeelPart (const char* section, juce::StringArray states,
                              std::function<std::unique_ptr<juce::Component> (const juce::String& state)> build)
{
    return { section, section, std::move (states),
             [build] (const SkinManager&, const juce::XmlElement&, const juce::String& state) { return build (state); } };
}

/** The main window's menus. */
struct MainMenus final : public juce::MenuBarModel
{
    juce::StringArray getMenuBarNames() override { return { "File", "Edit", "Preset", "Tools", "Window", "Help" }; }
    juce::PopupMenu getMenuForIndex (int, const juce::String&) override { return {}; }
    void menuItemSelected (int, int) override {}
};

/** The manager's menu bar with the one menu the manager window gives it. */
struct ManagerMenus final : public QMMenuBarModel
{
    juce::StringArray getMenuBarNames() override { return { "Browser" }; }
};

/** A message box as the framework shows it on Linux. It lays itself out on the screen, so it is
    drawn only where there is a display (under xvfb-run on a machine without one). */
GalleryEntry alertWindow()
{
    return lookAndFeelPart ("AlertWindowSkin", { "warning" },
                            [] (const juce::String&)
                            {
                                auto alert = std::make_unique<juce::AlertWindow> (
                                    "KR5-Edit",
                                    "The device you selected is in use by another Vandrel Audio application.",
                                    juce::MessageBoxIconType::WarningIcon);
                                alert->addButton ("OK", 1);
                                return std::unique_ptr<juce::Component> (std::move (alert));
                            });
}

std::vector<GalleryEntry> lookAndFeelParts()
{
    using namespace LookAndFeelPreviews;

    std::vector<GalleryEntry> parts {
        lookAndFeelPart ("PopupMenuSkin", { "open" },
                         [] (const juce::String&)
                         {
                             const auto row = [] (const char* text, const char* shortcut = "")
                             {
                                 MenuRow made;
                                 made.text = text;
                                 made.shortcut = shortcut;
                                 return made;
                             };

                             auto header = row ("Preset");
                             header.header = true;
                             auto saveAs = row ("Save Preset As...", "Ctrl+Shift+S");
                             saveAs.highlighted = true;
                             auto revert = row ("Revert Preset", "Ctrl+R");
                             revert.enabled = false;
                             auto separator = row ("");
                             separator.separator = true;
                             auto tooltips = row ("Show Tooltips");
                             tooltips.ticked = true;
                             auto recent = row ("Recent Presets");
                             recent.subMenu = true;

                             return popupMenu (skinLookAndFeel(), { header, row ("Save Preset", "shortcut: 'S'"), saveAs,
                                                                    revert, separator, tooltips, recent });
                         }),
        lookAndFeelPart ("MenuBarSkin", { "normal", "open", "disabled" },
                         [] (const juce::String& state)
                         {
                             return menuBar (skinLookAndFeel(), std::make_unique<MainMenus>(), 420, 24,
                                             state == "open" ? 1 : -1, state != "disabled");
                         }),
        lookAndFeelPart ("QM-MenuBarSkin", { "normal", "open" },
                         [] (const juce::String& state)
                         {
                             return menuBar (skinLookAndFeel(), std::make_unique<ManagerMenus>(), 200, 22,
                                             state == "open" ? 0 : -1, true);
                         }),
        lookAndFeelPart ("TitlebarSkin", { "active", "inactive", "maximised", "main" },
                         [] (const juce::String& state)
                         {
                             return window (skinLookAndFeel(), state == "main" ? "KR5-Edit" : "About KR5-Edit", 420,
                                            110, state != "inactive", state == "maximised");
                         }),
        lookAndFeelPart ("TooltipSkin", { "normal" },
                         [] (const juce::String&)
                         { return tooltip (skinLookAndFeel(), "Pause or resume communication with the device"); }),
        lookAndFeelPart ("TableHeaderSkin", { "sorted", "sortedBackwards" },
                         [] (const juce::String& state)
                         {
                             auto header = std::make_unique<juce::TableHeaderComponent>();
                             header->addColumn ("#", 1, 50);
                             header->addColumn ("Name", 2, 200);
                             header->addColumn ("Modified", 3, 120);
                             header->setSortColumnId (2, state == "sorted");
                             header->setSize (370, 22);
                             header->setVisible (true);
                             return std::unique_ptr<juce::Component> (std::move (header));
                         }),
    };

    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        parts.push_back (alertWindow());

    return parts;
}
} // namespace

std::vector<GalleryEntry> makeGalleryEntries()
{
    std::vector<GalleryEntry> entries {
        label ("labelPage", "Page 1", { "normal", "hover", "selected", "disabled" }),
        label ("labelSliderTicks", "0     5     10", { "normal" }, 96),
        label ("sectionLabel", "Output", { "normal", "empty", "disabled" }, 240),
        label ("labelBold", "PC 1", { "normal", "disabled" }),
        label ("labelCabName", "4x12 Vintage 30", { "normal", "hover", "empty", "disabled" }),
        label ("labelModifier", "LFO 1", { "normal", "hover" }),
        label ("labelSeperator", {}, { "normal" }, 240),
        label ("emptyControl", {}, { "normal" }),
        label ("labelMenuArrow", juce::String::charToString ((juce::juce_wchar) 201), { "normal", "hover" }),
        label ("labelExpertHeader", "EXTERNAL CONTROL", { "normal", "hover" }),
        label ("labelNamLoader", "clean-amp.nam", { "normal", "empty" }),
        readout ("readoutValueFloat", "12.0", "ms"),
        readout ("readoutValueInt", "64", {}),
        readout ("readoutMidiBlock", "12", {}),
        button ("btnRectangle", "Button"),
        button ("btnRectangleLong", "Long button"),
        button ("btnSquare", "A"),
        toggle ("toggleSwitch"),
        toggle ("toggleButton"),
        checkBox ("checkBox"),
        checkBox ("checkBoxRight"),
        led ("ledSave"),
        led ("ledTempo"),
    };

    for (auto& part : lookAndFeelParts())
        entries.push_back (std::move (part));

    return entries;
}
