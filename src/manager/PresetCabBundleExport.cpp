/*
 * Shows which cabs a preset uses, lets the user leave some out, and writes the rest with the
 * preset to a bundle file. The constructor builds the widgets and block rows from the skin once;
 * openForPreset() then copies a map into the dialog and sets the boxes from it. From there the
 * tick state of the boxes is the user's selection, and makeExportMap() reads it when
 * exportToFile() writes. The boxes of a row are found by index alone, so the order in which
 * addBlockRow() creates them must match the arithmetic in refreshBox() and makeExportMap().
 */
#include "manager/PresetCabBundleExport.h"

#include "effects/CatalogueText.h"
#include "effects/EffectCatalogue.h"
#include "files/BundleFile.h"
#include "desktop/PromptService.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/FileHelpers.h"
#include "settings/UiTextTables.h"
#include "skin/FieldProperties.h"
#include "skin/ImageDepot.h"
#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"

namespace
{
constexpr auto sectionName = "PresetCabBundleExport";
constexpr int designWidth = 1280, designHeight = 932;
constexpr int exportTitleTextId = 34;
constexpr auto bundleExtension = ".qelBundle";

/** The id of a name of the effect id catalogue, or -1. */
int findEffectIdByName (const juce::String& name)
{
    // The comparison is exact and case-sensitive, so a skin block that spells an effect
    // differently ends up with -1 as its effect id.
    for (const auto& entry : effectIdNameTable)
        if (name == entry.name)
            return entry.id;

    return -1;
}

/** "A1: ", "B2: " ...: the channel's letter and the slot's number from 1. */
juce::String boxCaption (int channel, int slot)
{
    return juce::String::charToString ((juce::juce_wchar) ('A' + channel)) + juce::String (slot + 1) + ": ";
}
} // namespace

//==============================================================================
PresetCabBundleExport::PresetCabBundleExport (SkinManager* skinManager, Ded3GlobalConfiguration* configuration,
                                              ImageDepot* imageDepot, LanguageTextFile* textStore)
    : skin (skinManager), settings (configuration), images (imageDepot), texts (textStore)
{
    setBounds (0, 0, designWidth, designHeight);
    setUnscaledBounds (0, 0, designWidth, designHeight);
    // Keeps Tab traversal among the dialog's own children instead of letting it wander into the
    // content behind.
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    setVisible (false);

    if (skin != nullptr)
        applySkin (*skin);
}

// The buttons are still alive here, as members are destroyed after this body, so the listeners can
// be taken off first. A skin may have left any of the three out, hence the null tests.
PresetCabBundleExport::~PresetCabBundleExport()
{
    if (widgets.btnClose != nullptr)
        widgets.btnClose->removeListener (this);

    for (auto* button : { widgets.btnCancel.get(), widgets.btnExport.get() })
        if (button != nullptr)
            button->removeChangeListener (this);
}

//==============================================================================
void PresetCabBundleExport::applySkin (const SkinManager& skinManager)
{
    auto* section = skinManager.getSection (sectionName);

    // Without the section there are no widgets and no rows, so the loops over rows do nothing and
    // the other methods test each widget for null.
    if (section == nullptr)
        return;

    // Must come before the widgets and rows: labels and buttons are made through the frame, and
    // addBlockRow() offsets each row by the panel's position.
    frame = BundleDialogPanel::fromSection (*section);

    for (auto* widget : section->getChildWithTagNameIterator ("Widget"))
        readWidget (skinManager, *widget);

    // Read before the blocks, because addBlockRow() copies the group, icon and box templates
    // filled in here.
    if (auto* templates = section->getChildByName ("IR_BLOCK_CTRL"))
        readRowTemplates (skinManager, *templates);

    for (auto* block : section->getChildWithTagNameIterator ("Block"))
        addBlockRow (*block);
}

void PresetCabBundleExport::readWidget (const SkinManager& skinManager, const juce::XmlElement& widget)
{
    auto& w = widgets;
    const auto name = widget.getStringAttribute ("name");

    if (name == "btnClose")
    {
        if ((w.btnClose = frame.makeCloseButton (skinManager, widget, this)) != nullptr)
            addAndMakeVisible (*w.btnClose);

        return;
    }

    // Each name is paired with the address of the member that owns the label, so a further label
    // needs only a new member and a new pair.
    const std::pair<const char*, std::unique_ptr<QELLabelComponent>*> labels[] {
        { "labelTitle", &w.labelTitle },           { "labelDescription", &w.labelDescription },
        { "labelPreset", &w.labelPreset },         { "labelPresetName", &w.labelPresetName },
        { "labelCabs", &w.labelCabs },             { "labelCabsInfo", &w.labelCabsInfo }
    };

    for (const auto& [labelName, slot] : labels)
    {
        if (name == labelName)
        {
            *slot = frame.makeLabel (skinManager, widget);
            addAndMakeVisible (**slot);
            return;
        }
    }

    for (auto* slot : { &w.btnCancel, &w.btnExport })
    {
        // The name is tested before the assignment, so a widget with another name can't replace a
        // button made earlier. When makeButton() returns null, the member stays null and no
        // listener is added.
        if (name == (slot == &w.btnCancel ? "btnCancel" : "btnExport")
            && (*slot = frame.makeButton (skinManager, widget)) != nullptr)
        {
            (*slot)->addChangeListener (this);
            addAndMakeVisible (**slot);
        }
    }
}

void PresetCabBundleExport::readRowTemplates (const SkinManager& skinManager, const juce::XmlElement& element)
{
    for (auto* widget : element.getChildWithTagNameIterator ("Widget"))
    {
        const auto name = widget->getStringAttribute ("name");

        if (name == "groupCtrl")
        {
            QELControlField::readSkinProps (&skinManager, widget, groupTemplate);
        }
        else if (name == "fieldBlockIcon")
        {
            FieldProperties field;
            readFieldProperties (widget, field);
            // Kept relative to the group; addBlockRow() adds the group's position for each row.
            iconField = field.bounds.toNearestInt();
        }
        else if (name == "blockIcon")
        {
            // Only the width and height are used later, as the box the vector icon is fitted into.
            iconSize = parseIntRectangle (widget->getStringAttribute ("bounds"));
        }
        else if (name == "checkbox")
        {
            QELCheckBox::readSkinProps (&skinManager, widget, boxTemplate);
        }
    }
}

void PresetCabBundleExport::addBlockRow (const juce::XmlElement& block)
{
    auto* row = rows.add (std::make_unique<BlockRow>());
    row->effectId = findEffectIdByName (block.getStringAttribute ("effectId"));

    // A copy, so that one block's bounds and text don't leak into the template used for the next.
    auto group = groupTemplate;
    // The skin gives block positions relative to the panel. A block at (20, 100) in a panel at
    // (300, 150) is placed at (320, 250) in the dialog.
    group.bounds = parseIntRectangle (block.getStringAttribute ("bounds")) + frame.panel.getPosition();
    group.label.text = block.getStringAttribute ("text");
    row->group = QELControlField::createFromProps (group);
    addAndMakeVisible (*row->group);

    row->icon = std::make_unique<juce::ImageComponent>();
    // The icon is a child of the dialog and not of the group, so the group's position has to be
    // added.
    row->icon->setBounds (iconField + group.bounds.getPosition());
    row->icon->setWantsKeyboardFocus (false);
    // Lets clicks pass through the icon to whatever lies beneath it.
    row->icon->setInterceptsMouseClicks (false, false);
    // Added hidden; showBlockIcon() makes it visible only when the depot has an image for the
    // effect.
    addChildComponent (*row->icon);
    showBlockIcon (*row);

    row->channelCount = block.getIntAttribute ("channelCount");
    row->slotCount = block.getIntAttribute ("slotCount");
    // One set of box properties serves the whole row and moves down after each box, across
    // channels too. With boxes 24 high, two channels of two slots put A1, A2, B1 and B2 at offsets
    // 0, 26, 52 and 78. This creation order is the channel-major order that the index lookups rely
    // on.
    auto box = boxTemplate;
    box.bounds += group.bounds.getPosition();

    for (int channel = 0; channel < row->channelCount; ++channel)
    {
        for (int slot = 0; slot < row->slotCount; ++slot)
        {
            auto* checkBox = row->boxes.add (std::make_unique<QELCheckBox> (boxCaption (channel, slot), box));
            checkBox->setWantsKeyboardFocus (true);
            // Stays disabled until openForPreset() finds a cab with data for this slot.
            checkBox->setEnabled (false);
            addAndMakeVisible (*checkBox);
            box.bounds.translate (0, box.bounds.getHeight() + 2);
        }
    }
}

void PresetCabBundleExport::showBlockIcon (BlockRow& row) const
{
    auto* record = images != nullptr ? images->findEffectImage (row.effectId) : nullptr;

    // With no image depot or no record for the effect, the icon stays hidden and the row works
    // without it.
    if (record == nullptr)
        return;

    row.icon->setImage (record->bgNormal);
    row.icon->setVisible (true);

    if (record->svgNormal != nullptr)
    {
        // A drawable is a component and can have only one parent, so each row owns a copy and the
        // record's drawable remains untouched.
        row.iconDrawable = record->svgNormal->createCopy();
        // The target starts at (0, 0) because the drawable is a child of the icon and is placed in
        // the icon's coordinates.
        row.iconDrawable->setTransformToFit (juce::Rectangle<float> (0.0f, 0.0f, (float) iconSize.getWidth(),
                                                                     (float) iconSize.getHeight()),
                                             juce::RectanglePlacement::centred);
        row.icon->addAndMakeVisible (*row.iconDrawable);
    }
}

//==============================================================================
void PresetCabBundleExport::openForPreset (const BundleMap* source)
{
    const int offset = settings != nullptr ? settings->getPresetNumberOffset() : 0;
    // Cleared first, so that a null source leaves an empty map and nothing of the preset shown
    // before.
    bundle.clear();

    if (source != nullptr)
        bundle.copyFrom (*source);

    // Passed by reference through each refreshBox() call, which adds one for a box it ticks; the
    // label below needs the final sum.
    int count = 0;

    for (const auto* row : rows)
        for (int channel = 0; channel < row->channelCount; ++channel)
            for (int slot = 0; slot < row->slotCount; ++slot)
                refreshBox (*row, channel, slot, count);

    // The precision pads the number to at least four digits: location 7 with an offset of 1 reads
    // "0008 - " before the name.
    if (widgets.labelPresetName != nullptr)
        widgets.labelPresetName->setText (juce::String::formatted ("%0.4d - ", offset + bundle.preset.location)
                                              + bundle.preset.name,
                                          juce::dontSendNotification);

    if (widgets.labelCabsInfo != nullptr)
        widgets.labelCabsInfo->setText (juce::String::formatted ("(This preset uses %d Cabs, detailed below)", count),
                                        juce::dontSendNotification);

    // Without the preset the file would not read back.
    if (widgets.btnExport != nullptr)
        widgets.btnExport->setEnabled (! bundle.preset.data.isEmpty());

    // Has to precede the focus request, since isShowing() is false for a child of a hidden dialog.
    setVisible (true);
    setWantsKeyboardFocus (true);

    if (widgets.btnCancel != nullptr && widgets.btnCancel->isShowing())
        widgets.btnCancel->grabKeyboardFocus();
}

void PresetCabBundleExport::refreshBox (const BlockRow& row, int channel, int slot, int& count)
{
    // Channel-major index: with two slots per channel, channel 1 and slot 0 give 1 * 2 + 0 = 2,
    // the third box.
    auto* box = row.boxes[channel * row.slotCount + slot];
    auto text = boxCaption (channel, slot);
    // These defaults stand when the map has no entry for the slot: an unticked, disabled box
    // showing only its caption.
    auto ticked = false, enabled = false;

    if (const auto* entry = bundle.findCabEntry (row.effectId, channel, slot))
    {
        // An entry without cab data is still named but can't be chosen. One whose mute value is 1
        // starts unticked yet enabled, so the user can add it.
        enabled = ! entry->data.isEmpty();
        ticked = enabled && entry->muteValue != 1;
        count += ticked ? 1 : 0;

        juce::String location = "Pelvox";

        // Bank -1 marks an entry with no bank to format, so the fixed word above stays as its
        // location.
        if (entry->bank != -1)
            formatCabLocation (entry->bank, entry->number, location);

        text << location << ": " << entry->name;
    }

    box->setToggleState (ticked, juce::dontSendNotification);
    box->setEnabled (enabled);
    box->setButtonText (text);
}

//==============================================================================
void PresetCabBundleExport::makeExportMap (BundleMap& out) const
{
    // Starts from the full map and takes entries away, leaving the dialog's own map whole for
    // another attempt.
    out.copyFrom (bundle);

    for (const auto* row : rows)
    {
        for (int channel = 0; channel < row->channelCount; ++channel)
        {
            for (int slot = 0; slot < row->slotCount; ++slot)
            {
                // Disabled boxes are never ticked by refreshBox(), so entries without data fall
                // through to the removal as well.
                if (row->boxes[channel * row->slotCount + slot]->getToggleState())
                    continue;

                // Looked up in the output map and not in the dialog's, because the pointer is
                // compared with the output's entries and its flags are changed there.
                const auto* removed = out.findCabEntry (row->effectId, channel, slot);

                if (removed == nullptr)
                    continue;

                // A removed carrier hands its cab to the first repeat that stays, so that every
                // entry written names a file the archive holds.
                if (! removed->isRepeat && ! removed->data.isEmpty())
                {
                    // If A1 carries bank 2, number 5 and A2 repeats it, clearing A1 turns A2 into
                    // the carrier. Should A2 be clear too and hold data, its own turn passes the
                    // role on to the next repeat. One successor is enough, so the search stops at
                    // the first.
                    for (auto* entry : out.cabs)
                    {
                        if (entry != removed && entry->isRepeat && entry->bank == removed->bank
                            && entry->number == removed->number)
                        {
                            entry->isRepeat = false;
                            break;
                        }
                    }
                }

                // Comes last, since the search above still reads the bank and number of the entry
                // being removed.
                out.removeCabEntry (row->effectId, channel, slot);
            }
        }
    }
}

void PresetCabBundleExport::exportToFile()
{
    // The Export button is disabled in this case, but the method is public and can be called
    // without it.
    if (bundle.preset.data.isEmpty())
        return;

    juce::String folder = settings != nullptr ? settings->get (Setting::mruFolder).getFullPathName() : juce::String();
    // Works on the string in place, so it has to run before the proposed file is built from it.
    getExistingFolderOrDocuments (folder);

    // A preset name may hold characters that a file name can't, such as a slash.
    const auto name = juce::File::createLegalFileName (bundle.preset.name.trim());
    const auto proposed = juce::File (folder).getChildFile (name);
    auto chosen = PromptService::chooseFileToSave (getUiText (texts, exportTitleTextId), proposed, "*.qelBundle");

    // An empty file means the chooser was cancelled.
    if (chosen == juce::File())
        return;

    // The extension is appended, not swapped: "Lead.v2" becomes "Lead.v2.qelBundle", while
    // "Lead.QELBUNDLE" is kept as typed.
    if (! chosen.getFileExtension().equalsIgnoreCase (bundleExtension))
        chosen = juce::File (chosen.getFullPathName() + bundleExtension);

    BundleMap written;
    makeExportMap (written);
    juce::String error;

    if (! writeBundleFile (written, chosen, error))
    {
        // Returning here skips both the remembered folder and the closing, so the user can export
        // again with the same boxes.
        PromptService::showMessageAsync (PromptService::Icon::warning, "KR5-Edit", error);
        return;
    }

    if (settings != nullptr)
        settings->set (Setting::mruFolder, chosen.getParentDirectory());

    closeDialog();
}

void PresetCabBundleExport::closeDialog()
{
    if (! isVisible())
        return;

    setWantsKeyboardFocus (false);
    setVisible (false);
}

//==============================================================================
void PresetCabBundleExport::paint (juce::Graphics& g)
{
    if (isVisible())
        frame.paint (g);
}

bool PresetCabBundleExport::keyPressed (const juce::KeyPress& key)
{
    // Returning false lets JUCE offer the key to the parent components.
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;

    closeDialog();
    return true;
}

void PresetCabBundleExport::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);

    if (widgets.btnClose != nullptr)
        applyScaleToChild (*widgets.btnClose, false);
}

void PresetCabBundleExport::buttonClicked (juce::Button* button)
{
    if (button == widgets.btnClose.get())
        closeDialog();
}

void PresetCabBundleExport::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The painted buttons report through change messages, whereas the close button uses the JUCE
    // button listener above, which is why the dialog has two callbacks.
    if (BundleDialogPanel::isClickOf (widgets.btnExport.get(), source))
        exportToFile();
    else if (BundleDialogPanel::isClickOf (widgets.btnCancel.get(), source))
        closeDialog();
}
