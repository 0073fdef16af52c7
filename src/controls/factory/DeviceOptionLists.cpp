/*
 * Builds the names, ids and numbered texts of a drop-down for one device parameter.
 * DeviceOptionLists::fill gathers facts about the parameter, findRule turns block type and
 * parameter number into a Rule, and a switch on the rule's kind makes the rows from the
 * definition's names or range or from the device's presets. Written-out lists take another path:
 * findRule appends their rows itself and the switch adds none. Rows collect in a local list that
 * is appended to the caller's after the last check. Names and ids must grow in step, because a row
 * is an index into both.
 */
#include "DeviceOptionLists.h"

#include "device/Ded3DeviceManager.h"
#include "effects/EffectCatalogue.h"
#include "effects/EffectManager.h"
#include "settings/TextHelpers.h"

namespace
{
enum class ListKind
{
    sorted,      ///< the definition's value names sorted naturally, ids from lo
    deviceOrder, ///< the definition's value names in order, ids from 0
    numbers,     ///< lo to hi in decimal
    rawRange,    ///< the definition's unscaled range, named by a rule
    notes,       ///< note names from the tonic of parameter 107
    positional,  ///< the definition's value names, ids from its minimum
    fixed,       ///< names and ids written out
    presets,     ///< the device's preset names, ids and numbers from 0
    empty        ///< no items
};

// Affects the shown name only; the id is the unscaled v in all three cases.
enum class RawName
{
    scaled,  ///< v times the display scale, truncated
    plusOne, ///< v + 1
    plain    ///< v
};

struct Rule
{
    ListKind kind = ListKind::sorted;
    bool displayCase = true;
    RawName rawName = RawName::plain;
    // Set where properties would be read through an empty optional; sorted and deviceOrder lists
    // are refused without a definition by a separate test in fill.
    bool needsDefinition = false;
};

struct Inputs
{
    int type = 0;
    bool isTypeParam = false;
    bool isTempo = false;
    int paramId = 0;
};

// The index is the number of semitones above C; parameter 107's list uses it as the id, so its
// value can be added to a note offset.
const char* const noteNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

bool in (int value, int low, int high) { return value >= low && value <= high; }

void add (Ded3ControlManager::OptionList& list, const juce::String& name, int id)
{
    list.names.add (name);
    list.ids.add (id);
}

/** The source list of controller assignments: 148 names, ids 0 to 147. */
void addSources (Ded3ControlManager::OptionList& list)
{
    // The size is read before the row is added, so each id is the row's own position. This holds
    // only if the list starts out empty.
    for (int cc = 0; cc <= 127; ++cc)
        add (list, "CC #" + juce::String (cc), list.names.size());

    // The third pedal's name keeps the trailing blank that the device shows.
    for (auto* name : { "None", "Pedal 1", "Pedal 2", "Pedal 3 " })
        add (list, name, list.names.size());

    // Each unit adds eight rows: "KW 1 Pedal 1" gets id 132, "KW 1 Sw 1" 136 and "KW 2 Pedal 1"
    // 140.
    for (auto* unit : { "KW 1 ", "KW 2 " })
    {
        for (int i = 1; i <= 4; ++i)
            add (list, unit + juce::String ("Pedal ") + juce::String (i), list.names.size());

        for (int i = 1; i <= 4; ++i)
            add (list, unit + juce::String ("Sw ") + juce::String (i), list.names.size());
    }
}

void addNumbered (Ded3ControlManager::OptionList& list, int firstName, int lastName, int firstId)
{
    // Ids keep their distance from the names: 1 to 32 with firstId 0 gives "1" id 0 and "32" id
    // 31. A last name below the first adds nothing.
    for (int n = firstName; n <= lastName; ++n)
        add (list, juce::String (n), firstId + n - firstName);
}

Rule fixedRule (bool displayCase = true) { return { ListKind::fixed, displayCase }; }
Rule sortedRule (bool displayCase = true) { return { ListKind::sorted, displayCase }; }
Rule deviceOrderRule() { return { ListKind::deviceOrder, true }; }
Rule rawRule (RawName name) { return { ListKind::rawRange, true, name, true }; }

/** The rule of the table for the parameter; fixed lists are appended to the list here. */
Rule findRule (const Inputs& in_, Ded3ControlManager::OptionList& list, const ParamDefinition::Properties* definition)
{
    const auto p = in_.paramId;

    // The first matching test wins, so the order within a case matters. The tempo flag counts only
    // in the cases that read it; multiDelay, plexDelay and drive, for instance, go by parameter
    // number alone.
    switch (in_.type)
    {
        case BlockType::global:
            if (in (p, 67, 70) || in (p, 73, 75) || p == 113 || p == 136 || p == 146) return sortedRule (false);
            if (p == 83) { add (list, "0", 0); add (list, "1", 1); return fixedRule(); }
            if (p == 110) { addNumbered (list, 1, 32, 0); return fixedRule(); }
            if (in (p, 148, 659) || in (p, 1300, 1331)) { addSources (list); return fixedRule (false); }
            if (in (p, 788, 915)) { add (list, "As Saved", 0); addNumbered (list, 1, 8, 1); return fixedRule (false); }
            if (p == 131 || p == 132 || in (p, 660, 787)) return { ListKind::presets, false };
            if (in (p, 3616, 3618) || in (p, 7024, 7047) || in (p, 8717, 8719)) return { ListKind::numbers, true };
            if (in (p, 8661, 8663)) return deviceOrderRule();
            return sortedRule();

        case BlockType::controllers:
            // There is no id 1: "2" is the second row but has id 2, so row and id must not be
            // interchanged here.
            if (p == 65530) { add (list, "Off", 0); addNumbered (list, 2, 16, 2); return fixedRule(); }
            return in_.isTempo ? deviceOrderRule() : sortedRule();

        case BlockType::modifier:
            if (p == 0) return { ListKind::deviceOrder, false };

            if (p == 17)
            {
                // This rule makes fill return false, and returning here keeps the range below from
                // being read through a null pointer.
                if (definition == nullptr)
                    return { ListKind::fixed, true, RawName::plain, true };

                add (list, "All", 0);

                // Id 1 is "Chan A": with a range of 0 to 4 the rows are "All" and "Chan A" to
                // "Chan D", ids 0 to 4.
                for (int v = (int) definition->minimum + 1; v <= (int) definition->maximum; ++v)
                    add (list, "Chan " + juce::String::charToString ((juce::juce_wchar) ('A' + v - 1)), v);

                return fixedRule();
            }

            return sortedRule();

        // These three parameters keep the definition's own spelling; the others pass through
        // makeTitleCase.
        case BlockType::amplifier: return sortedRule (! (p == 10 || p == 74 || p == 134));

        case BlockType::reverb:
            if (in_.isTempo) return deviceOrderRule();
            if (p == 24 || p == 27) return rawRule (RawName::scaled);
            if (p == 47 || p == 48) return deviceOrderRule();
            return sortedRule();

        case BlockType::delay:
            if (in_.isTempo) return deviceOrderRule();
            if (in_.isTypeParam) return sortedRule (false);
            if (p == 31) return deviceOrderRule();
            return sortedRule();

        case BlockType::multiDelay:
            if (p == 0 || p == 114) return sortedRule (false);
            if (p == 59 || p == 60) return rawRule (RawName::plusOne);
            return sortedRule();

        case BlockType::plexDelay:
            if (p == 0 || p == 90) return sortedRule (false);
            if (p == 1) return rawRule (RawName::scaled);
            if (p == 88) return deviceOrderRule();
            return sortedRule();

        case BlockType::flanger:
            if (in_.isTypeParam) return sortedRule (false);
            return in_.isTempo ? deviceOrderRule() : sortedRule();

        case BlockType::formant: return sortedRule (p > 2);

        case BlockType::pitchShifter:
            if (in_.isTempo || p == 8) return deviceOrderRule();
            if (p == 63) return { ListKind::numbers, true };
            if (in (p, 64, 70)) return { ListKind::notes, true };
            if (p == 76) return { ListKind::positional, true, RawName::plain, true };

            if (p == 107)
            {
                for (int i = 0; i < 12; ++i)
                    add (list, noteNames[i], i);

                return fixedRule();
            }

            return sortedRule();

        case BlockType::filter:
            if (in_.isTempo) return deviceOrderRule();
            if (p == 22) return rawRule (RawName::plain);
            return sortedRule();

        case BlockType::drive:
            if (p == 0) return sortedRule (false);
            if (p == 33 || p == 35) return rawRule (RawName::plain);
            return sortedRule();

        case BlockType::sceneMidi:
            if (in (p, 0, 63)) { add (list, "--", 0); add (list, "CC", 1); add (list, "PC", 2); return fixedRule(); }
            if (in (p, 64, 127)) { addNumbered (list, 1, 16, 0); return fixedRule(); }
            if (in (p, 128, 255)) { addNumbered (list, 0, 127, 0); return fixedRule(); }
            // Not a failure: fill still returns true, having appended no rows.
            return { ListKind::empty, false };

        case BlockType::footController:
            if (in_.isTempo || in (p, 0, 107) || in (p, 972, 1079)) return deviceOrderRule();
            if (in (p, 2237, 2239) || in (p, 5640, 5642)) return { ListKind::numbers, true };
            return sortedRule();

        case BlockType::presetKw:
            if (in_.isTempo || in (p, 0, 23) || in (p, 216, 239)) return deviceOrderRule();
            return sortedRule();

        default:
            return in_.isTempo ? deviceOrderRule() : sortedRule();
    }
}

/** The display scale: the first further value, 1 when the device reports 0. */
float displayScale (const ParamDefinition::Properties& properties)
{
    // A factor of 0 would collapse lo and hi to 0, so an unset scale must count as 1.
    return properties.further1 != 0 ? (float) properties.further1 : 1.0f;
}
} // namespace

DeviceOptionLists::DeviceOptionLists (Ded3DeviceManager* devicesToUse, EffectManager* effectsToUse)
    : devices (devicesToUse), effects (effectsToUse)
{
}

bool DeviceOptionLists::fill (juce::uint16 effectId, juce::uint16 paramId, OptionList& list) const
{
    if (devices == nullptr || effects == nullptr)
        return false;

    // For effect id 0 and ids 1024 to 1087 both flags stay false and the lookups behind them are
    // skipped.
    const auto shuntOrNone = effectId == 0 || (effectId >= 1024 && effectId <= 1087);
    Inputs inputs;
    inputs.type = getEffectType (effectId);
    inputs.paramId = paramId;
    inputs.isTypeParam = ! shuntOrNone && getTypeParamId (effectId) != -1 && getTypeParamId (effectId) == paramId;
    inputs.isTempo = ! shuntOrNone && isTempoParam (effectId, paramId);

    int channel = 0;
    devices->getRecords().getBlockChannel (effectId, channel);

    const auto definition = effects->getParamDefinition (effectId, paramId);
    std::optional<ParamDefinition::Properties> properties;
    float scale = 1.0f;
    // Without a definition both stay 0, so a numbers or notes list then has the single row with id
    // 0.
    int lo = 0, hi = 0;

    if (definition != nullptr)
    {
        properties = definition->getProperties();
        scale = displayScale (*properties);
        // The cast drops the fraction towards zero: scale 2 and minimum 1.25 give 2, and minimum
        // -1.25 gives -2.
        lo = (int) (scale * properties->minimum);
        hi = (int) (scale * properties->maximum);
    }

    // A separate list lets findRule append rows before the definition check below, and lets
    // addSources count its ids from 0 whatever the caller's list already holds.
    OptionList built;
    const auto rule = findRule (inputs, built, properties ? &*properties : nullptr);
    const auto generic = rule.kind == ListKind::sorted || rule.kind == ListKind::deviceOrder;

    if ((generic || rule.needsDefinition) && definition == nullptr)
        return false;

    const auto valueNames = definition != nullptr ? definition->getValueNames() : juce::StringArray();

    switch (rule.kind)
    {
        case ListKind::deviceOrder:
            // Ids are plain positions even when the definition's minimum is not 0, unlike in the
            // positional case.
            for (int i = 0; i < valueNames.size(); ++i)
                add (built, valueNames[i], i);
            break;

        case ListKind::sorted:
        {
            auto sortedNames = valueNames;
            sortedNames.sortNatural();

            // The id comes from the name's place before sorting: "Plate", "Hall" with lo 0 sorts
            // to "Hall" with id 1 and "Plate" with id 0. Equal names share the id of the first,
            // since indexOf stops there.
            for (auto& name : sortedNames)
                built.ids.add (lo + valueNames.indexOf (name));

            built.names = valueNames;
            makeNumberedNames (1, built.names.size(), {}, "  ", built.texts);
            built.names = sortedNames;
            break;
        }

        case ListKind::numbers:
            addNumbered (built, lo, hi, lo);
            break;

        case ListKind::rawRange:
            // properties holds a value here because rawRule sets needsDefinition. The loop runs
            // over the unscaled limits, not lo and hi.
            for (int v = (int) properties->minimum; v <= (int) properties->maximum; ++v)
            {
                // With scale 10, v = 3 is shown as "30" while its id stays 3.
                const auto shown = rule.rawName == RawName::scaled ? (int) ((float) v * scale)
                                 : (rule.rawName == RawName::plusOne ? v + 1 : v);
                add (built, juce::String (shown), v);
            }
            break;

        case ListKind::notes:
        {
            // The tonic is read for the block's current channel and falls back to 0, which is C,
            // when the value is not available. With tonic 2, v = -3 sums to -1, wraps to 11 and is
            // named "B".
            ParamInfo info;
            const auto tonic = effects->getParamInfo (effectId, 107, channel, info) ? info.intValue : 0;

            // A sum below zero still names a note: the index wraps into 0..11.
            for (int v = lo; v <= hi; ++v)
                add (built, noteNames[((v + tonic) % 12 + 12) % 12], v);
            break;
        }

        case ListKind::positional:
            // Ids start at the definition's minimum: three names and a minimum of -2 give ids -2,
            // -1 and 0.
            for (int i = 0; i < valueNames.size(); ++i)
                add (built, valueNames[i], (int) (properties->minimum + (float) i));
            break;

        case ListKind::presets:
        {
            devices->getNames().getPresetNames (built.names, false);

            for (int i = 0; i < built.names.size(); ++i)
                built.ids.add (i);

            // Numbering starts at 0 so that it agrees with the ids, whereas the other kinds start
            // at 1.
            makeNumberedNames (0, built.names.size(), {}, {}, built.texts);
            break;
        }

        case ListKind::fixed:
        case ListKind::empty:
            break;
    }

    // The sorted and presets cases have already made their texts.
    if (rule.kind != ListKind::sorted && rule.kind != ListKind::presets)
        makeNumberedNames (1, built.names.size(), {}, "  ", built.texts);

    // This has to follow the switch: the sorted case finds ids by comparing names in the
    // definition's spelling.
    if (rule.displayCase)
        for (auto& name : built.names)
            makeTitleCase (name);

    // The three arrays are extended together, after any rows already present; the new ids do not
    // continue from the old ones.
    list.texts.addArray (built.texts);
    list.names.addArray (built.names);
    list.ids.addArray (built.ids);
    return true;
}
