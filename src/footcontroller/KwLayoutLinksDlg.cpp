/*
 * Lets the user edit where a foot switch links to, with one device parameter behind a drop-down.
 * layoutFromSkin creates the widgets and their choices, and open then points them at a switch by
 * giving them an object and a parameter number, so the same widgets serve one switch after
 * another. From there data runs in a loop: pollParameters asks for values, onParamIntegerValue
 * matches a reply to its drop-down by parameter number, and changeListenerCallback turns a choice
 * into a write. The slot index ties this together, so its order has to agree with the tables of
 * first parameters and with the focus arithmetic.
 */
#include "footcontroller/KwLayoutLinksDlg.h"

#include "device/Ded3DeviceManager.h"
#include "footcontroller/KwDialogFrame.h"
#include "effects/EffectInstanceRecord.h"
#include "settings/TextHelpers.h"
#include "skin/KR5SkinManager.h"
#include "skin/SkinValues.h"
#include "tools/LayoutPageControls.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"

namespace
{
constexpr int designWidth = 1280, designHeight = 932;
constexpr int titleHeight = 28;
// Marks a drop-down as bound to nothing; pollParameters passes over such a slot.
constexpr juce::uint16 noParameter = 0xFFFF;
constexpr int footControllerObject = 199, presetSwitchObject = 200;
constexpr int layoutCount = 9, switchesPerLayout = 12;

/** The first parameter of link 1 of each group, in slot order (tap layout, hold layout, tap
    view, hold view), and the step to the next link, on each object. */
constexpr int footControllerBases[] { 4730, 5162, 5645, 6077 };
// One link covers 9 * 12 = 108 parameters, one per switch of every layout. Four links fill 432,
// which is why the hold layouts start at 4730 + 432 = 5162.
constexpr int footControllerStep = layoutCount * switchesPerLayout;
constexpr int presetSwitchBases[] { 1093, 1189, 1333, 1429 };
// One link covers the 24 per-preset switches, so four links take 96 parameters: 1093 + 96 = 1189
// is the first hold layout link.
constexpr int presetSwitchStep = 24;

constexpr auto choiceTooltip = "Click to show menu.";

/** The slot of a drop-down's skin name ("ddTapLayout1" ... "ddHoldView4"), or -1. */
int slotOfName (const juce::String& name, bool layoutKind)
{
    // The expected names are composed in slot order and compared exactly. "ddHoldView3" with
    // layoutKind false matches at half 1, link 2 and gives 8 + 1 * 4 + 2 = 14. A view name looked
    // up with layoutKind true matches nothing.
    for (int half = 0; half < 2; ++half)
    {
        for (int link = 0; link < KwLayoutLinksDlg::linksPerHalf; ++link)
        {
            const auto expected = juce::String ("dd") + (half == 0 ? "Tap" : "Hold") + (layoutKind ? "Layout" : "View")
                                + juce::String (link + 1);

            if (name == expected)
                return (layoutKind ? 0 : KwLayoutLinksDlg::tapView1) + half * KwLayoutLinksDlg::linksPerHalf + link;
        }
    }

    return -1;
}
} // namespace

// Takes the skin manager that already exists instead of creating one; layoutFromSkin accepts a
// null skin and then leaves the dialog without widgets.
KwLayoutLinksDlg::KwLayoutLinksDlg() : KwLayoutLinksDlg (getProgramServices(), KR5SkinManager::getInstanceWithoutCreating())
{
}

KwLayoutLinksDlg::KwLayoutLinksDlg (const Services& deviceServices, const SkinManager* skinToUse)
    : Z3ComponentComm (deviceServices),
      skin (skinToUse)
{
    setBounds (0, 0, designWidth, designHeight);
    setUnscaledBounds (0, 0, designWidth, designHeight);
    setVisible (false);
    setWantsKeyboardFocus (true);
    // Keeps Tab traversal inside the dialog, where the explicit order from setFocusOrder applies.
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    layoutFromSkin();
}

KwLayoutLinksDlg::~KwLayoutLinksDlg()
{
    clearWidgets();
}

//==============================================================================
void KwLayoutLinksDlg::clearWidgets()
{
    // Called before every rebuild and from the destructor, so any member may still be empty here.
    // The listener is removed and the widget taken off the dialog before the pointer that owns it
    // is reset.
    for (auto& slot : slots)
    {
        if (slot != nullptr)
        {
            slot->removeChangeListener (this);
            removeChildComponent (slot.get());
        }

        slot.reset();
    }

    for (auto* label : textLabels)
        removeChildComponent (label);

    // The array owns its labels, so clearing it deletes them; they have to be off the dialog by
    // then.
    textLabels.clear();

    if (titleLabel != nullptr)
        removeChildComponent (titleLabel.get());

    if (closeButton != nullptr)
        removeChildComponent (closeButton.get());

    titleLabel.reset();
    closeButton.reset();
}

// Builds all widgets anew, so pointers from getSlot, getTitleLabel or getCloseButton do not
// survive a call. The new drop-downs are bound to no parameter until bindControls runs.
void KwLayoutLinksDlg::layoutFromSkin()
{
    clearWidgets();
    auto* section = skin != nullptr ? skin->getSection ("KwLayoutLinksDlg") : nullptr;
    const auto width = section != nullptr ? section->getIntAttribute ("width") : 0;
    const auto height = section != nullptr ? section->getIntAttribute ("height") : 0;

    // Centres the panel in the 1280 x 932 frame, whose middle is (640, 466). A 600 x 400 panel
    // gives { 340, 266, 600, 400 } and the field { 341, 293, 598, 372 }: one unit stays free at
    // the left, right and bottom, and the field starts 27 below the panel's top.
    panel = { 640 - width / 2, 466 - height / 2, width, height };
    field = { panel.getX() + 1, 493 - height / 2, width - 2, height - titleHeight };

    if (section == nullptr)
        return;

    // The styles are collected in the first pass and used in the two after it, so the skin may
    // list the drop-downs ahead of their style elements.
    DropDownProperties layoutStyle, viewStyle;

    for (auto* element : section->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = element->getStringAttribute ("name");

        if (name == "btnClose")
        {
            closeButton = QELDrawableButton::createFromSkin (skin, element, "btnClose", this, false);

            if (closeButton != nullptr)
            {
                // The button's skin position counts from the panel's corner, while the text labels
                // and drop-downs count from the field's.
                closeButton->setBounds (closeButton->getBounds() + panel.getPosition());
                closeButton->setWantsKeyboardFocus (false);
                addAndMakeVisible (*closeButton);
            }
        }
        else if (name == "labelTitle")
        {
            titleLabel = makeLabel (*element, panel.withHeight (titleHeight));
        }
        else if (name == "labelDescription" || name == "labelTap" || name == "labelHold" || name == "labelTapView"
                 || name == "labelHoldView")
        {
            // The empty area keeps the bounds the skin style gave the label, which are then moved
            // into the field.
            auto label = makeLabel (*element, {});
            label->setTopLeftPosition (label->getPosition() + field.getPosition());
            textLabels.add (label.release());
        }
        else if (name == "dd_props_layout")
        {
            readDropDownProperties (skin, element, layoutStyle);
        }
        else if (name == "dd_props_view")
        {
            readDropDownProperties (skin, element, viewStyle);
        }
    }

    for (auto* element : section->getChildWithTagNameIterator ("Widget-layout"))
        addDropDown (*element, layoutStyle, true);

    for (auto* element : section->getChildWithTagNameIterator ("Widget-view"))
        addDropDown (*element, viewStyle, false);

    fillChoices();
    setFocusOrder();
}

// The caller owns the label; adding it as a child only makes it show. An empty area means that the
// label keeps the bounds of its style.
std::unique_ptr<QELLabelComponent> KwLayoutLinksDlg::makeLabel (const juce::XmlElement& element,
                                                                juce::Rectangle<int> area)
{
    LabelStyle style;
    QELLabelComponent::readSkinProps (skin, &element, style);
    auto label = QELLabelComponent::createFromProps (style);
    // Lets presses on the text pass through to the dialog, which ignores them inside the panel.
    label->setInterceptsMouseClicks (false, false);

    if (! area.isEmpty())
        label->setBounds (area);

    addAndMakeVisible (*label);
    return label;
}

void KwLayoutLinksDlg::addDropDown (const juce::XmlElement& element, const DropDownProperties& style, bool layoutKind)
{
    // An element whose name fits no slot is skipped, so the skin can't add drop-downs beyond the
    // sixteen slots.
    const auto slot = slotOfName (element.getStringAttribute ("name"), layoutKind);

    if (slot < 0)
        return;

    // When the skin repeats a name the later element wins, and the earlier drop-down is detached
    // before it is deleted.
    if (auto& previous = slots[(size_t) slot]; previous != nullptr)
    {
        previous->removeChangeListener (this);
        removeChildComponent (previous.get());
        previous.reset();
    }

    auto dropDown = Z3DropDownCtrl::create (style);
    // Only the position of the "bounds" attribute is used; its size is ignored.
    const auto position = parseIntRectangle (element.getStringAttribute ("bounds")).getPosition();
    dropDown->setTopLeftPosition (field.getPosition() + position);
    dropDown->setEffectId (0);
    dropDown->setParamId (noParameter);

    if (auto* caption = dropDown->getCaptionLabel())
        caption->setText (element.getStringAttribute ("label"), juce::dontSendNotification);

    dropDown->addChangeListener (this);
    addAndMakeVisible (*dropDown);
    slots[(size_t) slot] = std::move (dropDown);
}

void KwLayoutLinksDlg::fillChoices()
{
    // Texts, names and ids are parallel lists, so an entry added to one needs its partner in the
    // others. The ids are the device's own values, since onParamIntegerValue selects by them: 0 is
    // "--", 3 is "Layout 3", and views count from 1.
    juce::StringArray layoutTexts, layoutNames { "--" }, viewTexts, viewNames { "View 1", "View 2" };
    juce::Array<int> layoutIds { 0 }, viewIds { 1, 2 };

    for (int layout = 1; layout <= layoutCount; ++layout)
    {
        layoutNames.add ("Layout " + juce::String (layout));
        layoutIds.add (layout);
    }

    makeNumberedNames (1, layoutNames.size(), {}, "  ", layoutTexts);
    makeNumberedNames (1, viewNames.size(), {}, "  ", viewTexts);

    for (int slot = 0; slot < numSlots; ++slot)
    {
        if (auto* dropDown = slots[(size_t) slot].get())
        {
            const auto layoutKind = slot < tapView1;
            dropDown->setItemList (layoutKind ? layoutTexts : viewTexts, layoutKind ? layoutNames : viewNames,
                                   layoutKind ? layoutIds : viewIds, {}, -1);
            dropDown->setTooltip (choiceTooltip);
        }
    }
}

void KwLayoutLinksDlg::setFocusOrder()
{
    // Numbering starts at 1 because JUCE reads 0 as no explicit order. The focus goes link by link
    // from layout to view, first through the tap half and then the hold half: slots 0, 8, 1, 9 and
    // so on to 7, 15. A slot the skin left empty uses up no number.
    int order = 1;

    for (auto firstLayoutSlot : { (int) tapLayout1, (int) holdLayout1 })
    {
        for (int link = 0; link < linksPerHalf; ++link)
        {
            // Adding tapView1 (8) leads from a layout slot to the view slot of the same link, for
            // both halves: 0 to 8 and 4 to 12.
            for (auto slot : { firstLayoutSlot + link, firstLayoutSlot + tapView1 + link })
            {
                if (auto* dropDown = slots[(size_t) slot].get())
                {
                    dropDown->setWantsKeyboardFocus (true);
                    dropDown->setExplicitFocusOrder (order++);
                }
            }
        }
    }
}

//==============================================================================
void KwLayoutLinksDlg::open (int model, int layout, int switchIndex)
{
    // Model and binding are set before the dialog shows, so the first poll already asks for the
    // new switch.
    setModel (model);
    bindControls (layout, switchIndex);

    if (titleLabel != nullptr)
    {
        const auto title = layout < 0 ? juce::String::formatted ("Layout Links : Per-Preset Switch %d", switchIndex + 1)
                                      : juce::String::formatted ("Layout Links : Layout %d Switch %d", layout + 1,
                                                                 switchIndex + 1);
        titleLabel->setText (title, juce::dontSendNotification);
    }

    setVisible (true);
    toFront (false);

    // JUCE gives the focus only to a component that is showing, hence the checks after setVisible.
    // If the first drop-down can't take it the dialog does, so that Escape still reaches
    // keyPressed.
    if (auto* first = slots[tapLayout1].get(); first != nullptr && first->isShowing())
        first->grabKeyboardFocus();
    else if (isShowing())
        grabKeyboardFocus();
}

// Computes parameters as base + step * link + offset. Switch index 4 of layout index 2 has the
// offset 12 * 2 + 4 = 28, so its tap layout links are 4758, 4866, 4974 and 5082. Per-preset switch
// index 5 has its second tap layout link at 1093 + 24 + 5 = 1122. The indices are not checked: a
// switch index of 12 would land on the next layout's first switch.
void KwLayoutLinksDlg::bindControls (int layout, int switchIndex)
{
    auto* devices = getServices().devices;
    juce::String reason;
    // Without a device manager the view links count as unsupported.
    const auto viewLinks = devices != nullptr && devices->getCapabilities().supportsLayoutViewLinks (reason);
    const auto perPreset = layout < 0;
    const auto object = perPreset ? presetSwitchObject : footControllerObject;
    const auto* bases = perPreset ? presetSwitchBases : footControllerBases;
    const auto step = perPreset ? presetSwitchStep : footControllerStep;
    const auto offset = perPreset ? switchIndex : switchesPerLayout * layout + switchIndex;

    for (int group = 0; group < 4; ++group)
    {
        for (int link = 0; link < linksPerHalf; ++link)
        {
            auto* dropDown = slots[(size_t) (group * linksPerHalf + link)].get();

            if (dropDown == nullptr)
                continue;

            // Forgets a request made for the previous switch, so the next poll asks for the new
            // parameter without waiting for the old reply or its timeout.
            dropDown->valueRequest.pending = false;
            const auto isView = group * linksPerHalf >= tapView1;

            if (isView && ! viewLinks)
            {
                dropDown->setEffectId (0);
                dropDown->setParamId (noParameter);
                dropDown->setSelectedIndex (-1);
                // The view list has no "--" entry, so the text is set directly with nothing
                // selected.
                dropDown->setText ("--");
                dropDown->setEnabled (false);
                continue;
            }

            dropDown->setEffectId ((juce::uint16) object);
            dropDown->setParamId ((juce::uint16) (bases[group] + step * link + offset));
            dropDown->setEnabled (true);
        }
    }
}

void KwLayoutLinksDlg::close()
{
    // Closes any list still open, so that none stays behind when the dialog hides. Widgets and
    // bindings remain for the next open.
    for (auto& slot : slots)
        if (slot != nullptr)
            slot->closePicker();

    setVisible (false);
}

Z3DropDownCtrl* KwLayoutLinksDlg::getSlot (int slot) const noexcept
{
    return juce::isPositiveAndBelow (slot, (int) numSlots) ? slots[(size_t) slot].get() : nullptr;
}

// A reply that arrives late for another switch finds nothing here, because the bindings have moved
// on to other numbers. The two objects' ranges, 1093 to 1524 and 4730 to 6508, do not overlap
// either.
Z3DropDownCtrl* KwLayoutLinksDlg::findControlByParam (int parameterId) const
{
    for (auto& slot : slots)
        if (slot != nullptr && (int) slot->getParamId() == parameterId)
            return slot.get();

    return nullptr;
}

//==============================================================================
void KwLayoutLinksDlg::pollParameters()
{
    for (auto& slot : slots)
    {
        if (slot == nullptr || slot->getParamId() == noParameter || slot->valueRequest.isPending())
            continue;

        requestParamIntegerValue (slot->getEffectId(), slot->getParamId());
        // Marks the request as under way; without this every poll would send the same question
        // again.
        slot->valueRequest.beginRequest();
    }
}

void KwLayoutLinksDlg::onParamIntegerValue (const ParamInfo& info)
{
    auto* dropDown = findControlByParam (info.parameterId);

    if (dropDown == nullptr)
        return;

    // The reply ends the wait, which lets the next poll ask again and so pick up changes made on
    // the device.
    dropDown->valueRequest.pending = false;
    dropDown->selectItemById ((int) info.intValue, false);
}

void KwLayoutLinksDlg::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (auto& slot : slots)
    {
        // The source comes as a plain broadcaster, so the slot is compared as that base class.
        if (slot == nullptr || static_cast<juce::ChangeBroadcaster*> (slot.get()) != source)
            continue;

        // makeWrite may yield nothing for the control's present state, and then nothing is sent.
        if (const auto write = LayoutPageControls::makeWrite (*slot, getServices().effects))
            setParameter (write->edit, write->coalesce, nullptr);

        return;
    }
}

//==============================================================================
void KwLayoutLinksDlg::buttonClicked (juce::Button* button)
{
    if (button == closeButton.get())
        close();
}

bool KwLayoutLinksDlg::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;

    close();
    // Reports Escape as handled so that it does not travel on to the parent components; other keys
    // do.
    return true;
}

void KwLayoutLinksDlg::mouseDown (const juce::MouseEvent& event)
{
    // The panel is held in the dialog's coordinates, so the position is converted to them first.
    if (! panel.contains (event.getEventRelativeTo (this).getPosition()))
        close();
}

void KwLayoutLinksDlg::paint (juce::Graphics& g)
{
    if (! isVisible())
        return;

    KwDialogFrame::paintPanel (g, panel, field);
}

void KwLayoutLinksDlg::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);

    for (auto& slot : slots)
        if (slot != nullptr)
            slot->setScale (getScale(), apply);
}
