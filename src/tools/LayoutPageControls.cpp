/*
 * Finds an editor-layout page, builds its controls into a tool panel and translates between those
 * controls and the device. The page from findPage goes to build, which fills the owned list that
 * clear empties and the two lookups search. A change message then goes through findSender to
 * makeWrite, which yields a write without sending it; a reply goes through find to showReply. Both
 * of these translating functions are static and work on the control they are given.
 */
#include "tools/LayoutPageControls.h"

#include "controls/DropDownCtrl.h"
#include "controls/Z3MeterCtrl.h"
#include "devicelink/BlockSetCnt.h"
#include "effects/EditorControls.h"
#include "effects/EffectInstanceRecord.h"
#include "effects/EffectLayoutManager.h"
#include "effects/EffectManager.h"
#include "effects/EffectPage.h"
#include "effects/EffectVariant.h"
#include "controls/factory/ControlManager.h"
#include "protocol/ParamMessage.h"
#include "skin/QELResizableComponent.h"
#include "widgets/QELRotaryKnob.h"

LayoutPageControls::LayoutPageControls (juce::ChangeListener& listenerToUse) : listener (listenerToUse) {}

LayoutPageControls::~LayoutPageControls()
{
    // The listener is held by reference and used here once more, so it must outlive this object.
    clear();
}

const EffectPage* LayoutPageControls::findPage (const EffectLayoutManager* layouts, int blockType,
                                                const juce::String& variantName, int major, int minor)
{
    // A null is passed on from step to step, so the one test of the variant below covers a failure
    // at either lookup as well as missing layouts.
    auto* editorControls = layouts != nullptr ? layouts->getEditorControls (blockType) : nullptr;
    auto* variant = editorControls == nullptr ? nullptr
                    : variantName.isEmpty()   ? editorControls->getVariant (0)
                                              : editorControls->findVariant (variantName);

    if (variant == nullptr)
        return nullptr;

    juce::Array<EffectPage*> pages;
    variant->getPagesByNumber (0, pages);

    // The order of the pages decides when firmware ranges overlap: the first match wins.
    for (auto* page : pages)
        if (page->appliesToFirmware (major, minor))
            return page;

    return nullptr;
}

int LayoutPageControls::build (const EffectPage& page, int effectId, int major, int minor, Ded3ControlManager& factory,
                               const EffectLayoutManager& layouts, BlockSetCnt& watched, const Placement& placement)
{
    clear();

    const auto* pageLayout = layouts.findPageLayout (page.layoutId);
    int focusOrder = 0;

    const auto addControls = [&] (const juce::OwnedArray<EditorControl>& items, bool alternateGrid)
    {
        for (auto* item : items)
        {
            if (! item->appliesToFirmware (major, minor))
                continue;

            auto control = factory.createControl (effectId, *item, pageLayout, alternateGrid, nullptr);

            if (control == nullptr)
                continue;

            watched.addObjectOf (control.get());
            control->addChangeListener (&listener);
            auto* component = Ded3ControlManager::asComponent (control.get());
            auto* added = controls.add (control.release());

            // A control that is no component still stays in the list, is listened to and counts in
            // the result, but takes no focus number and no place.
            if (component == nullptr)
                continue;

            component->setExplicitFocusOrder (++focusOrder);
            // With an offset of (5, 40) a control laid out at (10, 20) moves to (15, 60).
            component->setTopLeftPosition (component->getPosition() + placement.offset);

            if (auto* resizable = dynamic_cast<QELResizableComponent*> (added))
                resizable->setScale (placement.scale, false);

            if (placement.parent != nullptr)
                placement.parent->addAndMakeVisible (*component);
        }
    };

    addControls (page.pageControls, false);
    addControls (page.parameterRowControls, false);
    addControls (page.mixerRowControls, true);
    return controls.size();
}

void LayoutPageControls::clear()
{
    // Both links are cut while the controls still exist. A control built without a parent has none
    // to leave, hence the null test.
    for (auto* control : controls)
    {
        control->removeChangeListener (&listener);

        if (auto* component = Ded3ControlManager::asComponent (control))
            if (auto* parent = component->getParentComponent())
                parent->removeChildComponent (component);
    }

    controls.clear();
}

QELEffectParam* LayoutPageControls::find (int blockId, int parameterId) const
{
    // One pass tests both bindings, so an earlier control's companion is returned before a later
    // control's own parameter is looked at.
    for (auto* control : controls)
    {
        if (control->getEffectId() != blockId)
            continue;

        if (control->getParamId() == parameterId)
            return control;

        // A search for noParam must not match a control by an unset second parameter. When there
        // is no companion the search goes on.
        if (control->getSecondaryParamId() == parameterId && parameterId != QELEffectParam::noParam)
            if (auto* companion = control->getCompanionParam())
                return companion;
    }

    return nullptr;
}

QELEffectParam* LayoutPageControls::findSender (juce::ChangeBroadcaster* source) const
{
    // Both sides are compared as ChangeBroadcaster pointers, so the source is neither dereferenced
    // nor cast down, and a null or foreign source matches nothing.
    for (auto* control : controls)
        if (static_cast<juce::ChangeBroadcaster*> (control) == source)
            return control;

    return nullptr;
}

void LayoutPageControls::showReply (QELEffectParam& control, const ParamInfo& info)
{
    control.valueRequest.takeValue (info.intValue);
    control.valueRequest.complete (info.text);
    control.setValueText (info.text);

    // A knob or meter takes the float value, a drop-down the integer as its item id. Other
    // controls get the integer's low 16 bits, so 65537 arrives as 1.
    if (auto* knob = dynamic_cast<QELRotaryKnob*> (&control))
        knob->setDisplayedValue (info.value, info.text);
    else if (auto* dropDown = dynamic_cast<Z3DropDownCtrl*> (&control))
        dropDown->selectItemById (info.intValue, false);
    else if (auto* meter = dynamic_cast<Z3MeterCtrl*> (&control))
        meter->setMeterValue (info.value, {});
    else
        control.showDeviceValue ((juce::uint16) (info.intValue & 0xFFFF), 0, info.text);
}

std::optional<LayoutPageControls::Write> LayoutPageControls::makeWrite (const QELEffectParam& control,
                                                                         const EffectManager* effects)
{
    const auto block = control.getEffectId();
    const auto parameter = control.getParamId();

    if (parameter == QELEffectParam::noParam)
        return std::nullopt;

    const auto write = [&] (int kind, float value, bool coalesce) -> std::optional<Write>
    { return Write { ParamEdit { block, parameter, kind, value }, coalesce }; };

    switch (control.getChangeKind())
    {
        case ParamChangeKind::discreteChange:
        case ParamChangeKind::continuousChange:
        {
            const auto sent = control.getSentValue();
            return write (sent.normalised ? paramKindSetNormalizedValue : paramKindSetValue, sent.value, true);
        }

        case ParamChangeKind::stepUpCoarse:   return write (paramKindStepUpCoarse, 0.0f, true);
        case ParamChangeKind::stepUpFine:     return write (paramKindStepUpFine, 0.0f, true);
        case ParamChangeKind::stepDownCoarse: return write (paramKindStepDownCoarse, 0.0f, true);
        case ParamChangeKind::stepDownFine:   return write (paramKindStepDownFine, 0.0f, true);
        case ParamChangeKind::doubleClick:    return write (paramKindResetValue, 0.0f, false);

        case ParamChangeKind::typedValue:
        {
            // The typed number is in display units: with a scale of 100, 50 becomes 0.5. Without
            // effects, a definition or a scale the number goes out as typed.
            const auto definition = effects != nullptr ? effects->getParamDefinition (block, parameter) : nullptr;
            const auto displayScale = definition != nullptr ? definition->getProperties().further1 : 0;
            const auto value = control.getFloatValue();
            return write (paramKindSetValue, displayScale != 0 ? value / (float) displayScale : value, false);
        }

        default:
            return std::nullopt;
    }
}
