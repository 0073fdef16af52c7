/*
 * Builds the panel that offers a newer firmware from its skin section, fills in the release and
 * turns the user's choice into an accept or cancel report. The constructor loads the skin, and
 * setRelease() later puts the texts into the widgets made there. A widget the skin does not name
 * stays null, so the methods test each pointer before use. Escape is turned into a click of
 * btnSkip, so that key and button share one path through changeListenerCallback() to
 * reportCancelled().
 */
#include "updates/vbFirmwarePanel.h"

#include "params/QELEffectParam.h"
#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "updates/QELFirmwareUpdate.h"

vbFirmwarePanel::vbFirmwarePanel (const SkinManager& skin)
{
    loadSkin (skin);
    // JUCE does not paint what lies behind an opaque component, so the panel's painting has to
    // cover its whole area.
    setOpaque (true);
    // Without keyboard focus the panel would not get the Escape key in keyPressed().
    setWantsKeyboardFocus (true);
    setBounds (250, 50, 550, 465);
}

vbFirmwarePanel::~vbFirmwarePanel()
{
    // The check box lets go of the look before it goes; the children go in reverse order.
    if (checkSkip != nullptr)
        checkSkip->setLookAndFeel (nullptr);

    // checkBoxLook is declared after the widgets, so left to the automatic order it would be
    // destroyed before checkSkip; the reset here ends the check box while its look still exists.
    checkSkip.reset();
    btnSkip.reset();
    btnDownload.reset();
    editorReleaseNotes.reset();

    for (auto* label : { &labelDescription2, &labelDescription1, &labelImportant, &labelVersion, &labelTitle })
        label->reset();
}

void vbFirmwarePanel::loadSkin (const SkinManager& skin)
{
    // With no skin loaded or no such section the panel keeps the widgets it has, which at
    // construction means none.
    auto* section = skin.isSkinLoaded() ? skin.getSection ("vbFirmwarePanel") : nullptr;

    if (section == nullptr)
        return;

    // Ties each label's skin name to the member that owns it, so a further label needs one more
    // pair here and no new branch below.
    const std::pair<const char*, std::unique_ptr<QELLabelComponent>*> labels[] = {
        { "labelTitle", &labelTitle },           { "labelVersion", &labelVersion },
        { "labelImportant", &labelImportant },   { "labelDescription1", &labelDescription1 },
        { "labelDescription2", &labelDescription2 }
    };

    for (auto* widget : section->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = widget->getStringAttribute ("name");

        for (const auto& [labelName, slot] : labels)
            if (name == labelName)
                addLabel (skin, *widget, *slot);

        if (name == "btnDownload" || name == "btnSkip")
        {
            auto& button = name == "btnDownload" ? btnDownload : btnSkip;
            // The result is stored before it is tested, so a button that cannot be created also
            // removes an earlier one of the same name.
            button = QELPaintedButton::createFromSkin (&skin, widget, false);

            if (button != nullptr)
            {
                // The panel hears of clicks through this registration alone; each newly created
                // button needs its own.
                button->addChangeListener (this);
                adopt (*button, name);
            }
        }
        else if (name == "editorReleaseNotes")
        {
            editorReleaseNotes = std::make_unique<juce::TextEditor> (juce::String());
            editorReleaseNotes->setBounds (parseIntRectangle (widget->getStringAttribute ("bounds")));
            editorReleaseNotes->setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff000000));
            editorReleaseNotes->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xffffffff));
            editorReleaseNotes->setColour (juce::TextEditor::textColourId, juce::Colour (0xff000000));
            editorReleaseNotes->setScrollbarsShown (true);
            editorReleaseNotes->setReadOnly (true);
            // The second argument turns on word wrap, so long lines of the notes break at the
            // editor's width and need no sideways scrolling.
            editorReleaseNotes->setMultiLine (true, true);
            adopt (*editorReleaseNotes, name);
        }
        else if (name == "checkSkip")
        {
            addCheckBox (skin, *widget);
        }
    }
}

void vbFirmwarePanel::addLabel (const SkinManager& skin, const juce::XmlElement& widget,
                                std::unique_ptr<QELLabelComponent>& label)
{
    LabelStyle style;
    QELLabelComponent::readSkinProps (&skin, &widget, style);
    label = QELLabelComponent::createFromProps (style);
    adopt (*label, widget.getStringAttribute ("name"));
}

void vbFirmwarePanel::addCheckBox (const SkinManager& skin, const juce::XmlElement& widget)
{
    if (checkSkip != nullptr)
        checkSkip->setLookAndFeel (nullptr);

    checkSkip = std::make_unique<juce::ToggleButton> (widget.getStringAttribute ("text"));
    // The id is borrowed from TextEditor because vbFirmwarePanelLnF::drawToggleButton() looks up
    // the focus frame's colour under it; both places must use the same id.
    checkSkip->setColour (juce::TextEditor::focusedOutlineColourId,
                          parseSkinColour (widget.getStringAttribute ("focusedOutlineColor")));
    checkSkip->setColour (juce::TextButton::buttonColourId, parseSkinColour (widget.getStringAttribute ("buttonColor")));
    checkSkip->setColour (juce::ToggleButton::textColourId, parseSkinColour (widget.getStringAttribute ("textColor")));
    checkSkip->setBounds (parseIntRectangle (widget.getStringAttribute ("bounds")));

    const auto fontName = widget.getStringAttribute ("font");
    const auto fontSize = widget.getStringAttribute ("fontSize");

    // The typeface is set before the size, because a font made from a typeface starts at a default
    // height and would undo a size set earlier. Without a "font" attribute the size is applied to
    // the font the look already has.
    if (fontName.isNotEmpty())
        checkBoxLook.setFont (juce::Font (skin.getTypeface (fontName)));

    if (fontSize.isNotEmpty())
        checkBoxLook.setFont (checkBoxLook.getFont().withHeight ((float) fontSize.getDoubleValue()));

    // The look is only referenced by the check box, not owned, so checkBoxLook must outlive this
    // use; the destructor sees to that.
    checkSkip->setLookAndFeel (&checkBoxLook);
    adopt (*checkSkip, "checkSkip");
}

void vbFirmwarePanel::adopt (juce::Component& child, const juce::String& name)
{
    child.setComponentID (name);
    addAndMakeVisible (child);
}

void vbFirmwarePanel::setRelease (const DeviceVersionInfo& installed, const FirmwareReleaseInfo& release)
{
    juce::String name, installedText;
    // Fills both strings, of which the sentence below needs the version text; the device's name is
    // not shown.
    installed.getDescription (name, installedText, nullptr);

    if (labelVersion != nullptr)
        labelVersion->setText ("Firmware version " + QELFirmwareUpdate::describeVersion (release)
                                   + " is available. You have version " + installedText + " installed.",
                               juce::dontSendNotification);

    // The false suppresses the editor's change message, since this is not an edit by the user.
    if (editorReleaseNotes != nullptr)
        editorReleaseNotes->setText (release.releaseNotes, false);

    // Clears a tick left from an earlier offer, so that isSkipTicked() speaks for this release
    // alone.
    if (checkSkip != nullptr)
        checkSkip->setToggleState (false, juce::dontSendNotification);
}

bool vbFirmwarePanel::keyPressed (const juce::KeyPress& key)
{
    // Returning false leaves the key unused, so JUCE offers it to the parent components; this also
    // happens to Escape when the skin gave no btnSkip.
    if (key.getKeyCode() != juce::KeyPress::escapeKey || btnSkip == nullptr)
        return false;

    btnSkip->triggerClick();
    return true;
}

void vbFirmwarePanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // A broadcast counts as a click when it comes from this very button and its change kind is
    // discreteChange; other kinds are ignored.
    const auto clicked = [source] (const std::unique_ptr<QELPaintedButton>& button)
    { return button != nullptr && source == button.get() && button->getChangeKind() == ParamChangeKind::discreteChange; };

    if (clicked (btnDownload))
        reportAccepted();
    else if (clicked (btnSkip))
        reportCancelled();
}
