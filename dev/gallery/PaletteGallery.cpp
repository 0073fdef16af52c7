/*
 * Builds the previews of framework controls that appear in the gallery: each function returns an
 * entry with its state names and a lambda that makes the component for one state. Building the
 * list opens nothing; a component exists only once its lambda is called. Where the first field
 * names a skin section, the lambda takes its settings from the element handed to it, while the
 * entries with an empty first field carry their own small element text. The holders own their
 * controls, so deleting the returned component frees the whole preview.
 */
#include "PaletteGallery.h"

#include "controls/Z3BubbleMessage.h"
#include "skin/SkinValues.h"
#include "widgets/QELCheckBox.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/ZibFxReadout.h"

namespace
{
constexpr juce::uint32 panelColour = 0xFF2E3034;

/** A panel of the panel colour holding the controls of a preview. */
class Panel : public juce::Component
{
public:
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (panelColour)); }
};

/** Three message-box buttons and a tick box on a panel put on the screen, the keyboard focus on
    the first button and then moved on by Tab, as the user would: the focus outline stands
    around the second button. It needs a display. */
class FocusAfterTab final : public Panel
{
public:
    FocusAfterTab()
    {
        setSize (320, 64);

        // The button is already in the array when its place is worked out, hence size() - 1: the
        // left edges are 16, 112 and 208. The last button ends at 296, inside the panel's 320.
        for (auto* text : { "Scan", "Ping", "Connect" })
        {
            auto* button = buttons.add (new juce::TextButton (text));
            button->setWantsKeyboardFocus (true);
            button->setBounds (16 + 96 * (buttons.size() - 1), 16, 88, 28);
            addAndMakeVisible (button);
        }

        // Keyboard focus needs a component that is showing in a real window, so the panel gets its
        // own peer and is made visible before the first button asks for focus.
        addToDesktop (juce::ComponentPeer::windowIsTemporary);
        setVisible (true);
        buttons[0]->grabKeyboardFocus();
        // Focus changes are reported through the message loop. The first button has to be settled
        // before Tab is sent, or the key may have no focused button to start from.
        settle();

        // The key goes through the window's peer, so it takes the same route as a typed key.
        // Without a peer the step is skipped and the view is still built.
        if (auto* peer = getPeer())
            peer->handleKeyPress (juce::KeyPress (juce::KeyPress::tabKey));

        settle();
    }

    // The window closes while the buttons still exist, as members are destroyed after this body.
    ~FocusAfterTab() override { removeFromDesktop(); }

private:
    /** Lets the desktop tell its focus listeners and place the outline. */
    static void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil (100); }

    // A parent component does not delete its children, so this array is what frees the buttons.
    juce::OwnedArray<juce::TextButton> buttons;
};

GalleryEntry focusOutline()
{
    return { {}, "focusOutline", { "afterTab" },
             [] (const SkinManager&, const juce::XmlElement&, const juce::String&)
             { return std::unique_ptr<juce::Component> (new FocusAfterTab()); },
             R"(<Widget name="focusOutline"/>)" };
}

/** The framework's text button, the message boxes' OK button: normal, under the mouse,
    pressed, on and disabled. */
GalleryEntry textButton()
{
    return { {}, "textButton", { "normal", "over", "down", "on", "disabled" },
             [] (const SkinManager&, const juce::XmlElement&, const juce::String& state)
             {
                 struct Holder final : public Panel
                 {
                     juce::TextButton button { "OK" };
                 };

                 // The result is handed out as a plain Component pointer. Component's virtual
                 // destructor makes deleting the holder through it correct, button included.
                 auto holder = std::make_unique<Holder>();
                 holder->setSize (120, 44);
                 auto& button = holder->button;
                 button.setBounds (16, 8, 88, 28);
                 holder->addAndMakeVisible (button);

                 // The looks are forced by calls, with no mouse involved. "normal" matches no
                 // branch and keeps the button as built; "on" changes the toggle without telling
                 // listeners.
                 if (state == "over")
                     button.setState (juce::Button::buttonOver);
                 else if (state == "down")
                     button.setState (juce::Button::buttonDown);
                 else if (state == "on")
                     button.setToggleState (true, juce::dontSendNotification);
                 else if (state == "disabled")
                     button.setEnabled (false);

                 return std::unique_ptr<juce::Component> (std::move (holder));
             },
             R"(<Widget name="textButton"/>)" };
}

/** A tick box of the options page as its skin builds it: off, on, under the mouse, disabled
    and disabled while on. */
GalleryEntry optionsTickBox()
{
    return { "PreferencesPrompts", "checkShowTooltips", { "off", "on", "over", "disabled", "disabledOn" },
             [] (const SkinManager& skin, const juce::XmlElement& element, const juce::String& state)
             {
                 struct Holder final : public Panel
                 {
                     std::unique_ptr<QELCheckBox> box;
                 };

                 auto holder = std::make_unique<Holder>();
                 holder->box = QELCheckBox::createFromSkin (&skin, &element);
                 holder->box->setButtonText ("Show Tooltips");
                 // Only the position is replaced; the size stays as the skin built it.
                 holder->box->setTopLeftPosition (8, 4);
                 // Two independent switches cover the states: "disabledOn" is both ticked and
                 // disabled, "disabled" is unticked and disabled, as the prefix test matches both
                 // names.
                 holder->box->setToggleState (state == "on" || state == "disabledOn", juce::dontSendNotification);
                 holder->box->setEnabled (! state.startsWith ("disabled"));

                 if (state == "over")
                     holder->box->setState (juce::Button::buttonOver);

                 holder->addAndMakeVisible (*holder->box);
                 // The panel is sized from the finished box, repeating the 8 and 4 pixel margins
                 // on the far sides. A box of 120 by 20 would give a panel of 136 by 28.
                 holder->setSize (holder->box->getRight() + 8, holder->box->getBottom() + 4);
                 return std::unique_ptr<juce::Component> (std::move (holder));
             } };
}

/** A name being renamed (an editable label with its editor open) and a value being typed into a
    readout, each on a panel. */
GalleryEntry textFields()
{
    return { {}, "textField", { "rename", "readout" },
             [] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state)
             {
                 struct Holder final : public Panel
                 {
                     // Holds either the label or the readout through their common base, so one
                     // holder serves both states.
                     std::unique_ptr<juce::Component> field;
                 };

                 auto holder = std::make_unique<Holder>();
                 holder->setSize (220, 40);
                 const auto font = skin.getFont ("Fonts/DejaVuSans.ttf", 13.0f);

                 if (state == "rename")
                 {
                     auto label = std::make_unique<QELLabelComponent> (10, 8, 200, 24, "name", "Crunch Lead", font,
                                                                       13.0f, juce::Colour (0xffe0e3e6),
                                                                       juce::Justification::centredLeft);
                     // A double click opens the editor, a single click does not, and the last
                     // false means that losing the focus keeps the typed text.
                     label->setEditable (false, true, false);
                     holder->addAndMakeVisible (*label);
                     label->showEditor();
                     // Moving the pointer leaves the label where it is in memory, so the child
                     // added above stays valid.
                     holder->field = std::move (label);
                 }
                 else
                 {
                     auto readout = std::make_unique<ZibFxReadout> (60, 10, 100, 20, "value", juce::Image(), &font,
                                                                    13.0f, juce::Colour (0xffe0e3e6),
                                                                    juce::Justification::centred, juce::Rectangle<int>());
                     readout->setBackgroundColour (juce::Colour (0xff3a3d41));
                     readout->setValueText ("6.5");
                     holder->addAndMakeVisible (*readout);
                     readout->showTextEditor();
                     holder->field = std::move (readout);
                 }

                 return std::unique_ptr<juce::Component> (std::move (holder));
             },
             R"(<Widget name="textField"/>)" };
}

/** The notice bubble in the skin's colours, saying that the block definitions are being read. */
GalleryEntry noticeBubble()
{
    return { "PauseModeBubbleMsgSkin", "PauseModeBubbleMsgSkin", { "readingDefinitions" },
             [] (const SkinManager& skin, const juce::XmlElement& section, const juce::String&)
             {
                 struct Holder final : public juce::Component
                 {
                     // The bubble is added hidden; showAt below is what presents it.
                     Holder() { addChildComponent (bubble); }
                     void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff26282b)); }
                     Z3BubbleMessage bubble;
                 };

                 // The size falls back to 12 when the section has no fontSize.
                 const auto font = skin.getFont (section.getStringAttribute ("font"),
                                                 (float) section.getDoubleAttribute ("fontSize", 12.0));
                 juce::AttributedString text;
                 text.append ("Reading Block Definitions.\n\nThis occurs when saved definitions do not match those "
                              "in the connected device.\n",
                              font, parseSkinHexColour (section.getStringAttribute ("fontColor")));

                 auto holder = std::make_unique<Holder>();
                 holder->setSize (900, 240);
                 holder->bubble.setColour (juce::BubbleComponent::backgroundColourId,
                                           parseSkinHexColour (section.getStringAttribute ("backgroundColor")));
                 holder->bubble.setLayoutWidth (640.0f);
                 holder->bubble.setAllowedPlacement (juce::BubbleComponent::below); // as the main content shows it
                 // The anchor is a single pixel at the middle of the top edge (450 of 900), and
                 // the bubble may only stand below it. Size, colour, layout width and placement
                 // are all set before this call, since it lays the bubble out.
                 holder->bubble.showAt ({ 450, 0, 1, 1 }, text, 0);
                 return std::unique_ptr<juce::Component> (std::move (holder));
             } };
}
} // namespace

std::vector<GalleryEntry> makePaletteEntries()
{
    std::vector<GalleryEntry> entries { textButton(), optionsTickBox(), textFields(), noticeBubble() };

    // Without a display the entry is left out altogether, as its component opens a window and
    // takes the keyboard focus. The other entries need no window and are listed in both cases.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        entries.push_back (focusOutline());

    return entries;
}
