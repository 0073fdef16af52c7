// Prints what the built-in layout documents give a block type, read as start-up reads them, so
// that a layout can be checked by eye: the record's selector parameters, then every variant with
// its values and firmware range, its pages and every control, table, image and field on them.
//
//   kr5_layout_dump                    every block type, every firmware
//   kr5_layout_dump Amp                the Amp
//   kr5_layout_dump Amp 5,10           the Amp as firmware 5.10 shows it (what that firmware
//                                      does not admit is left out)

#include "app/LayoutDocuments.h"
#include "app/ResourceArchive.h"
#include "effects/EffectCatalogue.h"
#include "effects/KR5EffectLayoutManager.h"
#include "effects/LayoutValues.h"
#include "effects/ParameterNames.h"

#include <cstdio>
#include <optional>

namespace
{
/** Everything this program prints goes through here. */
void print (int indent, const juce::String& text)
{
    // The text is passed as an argument, never as the format, so a percent sign in a control's
    // name prints as it stands.
    std::printf ("%s%s\n", juce::String::repeatedString ("  ", indent).toRawUTF8(), text.toRawUTF8());
}

// Walks a record from its variants through their pages to the controls, one indent level deeper at
// each step. The block type is handed down as an argument because parameter ids are named per
// type; a page, table or control with an effect id of its own switches to that effect's type for
// itself and what lies below it.
class LayoutDump
{
public:
    LayoutDump (const KR5EffectLayoutManager& layoutsToDump, std::optional<std::pair<int, int>> firmwareToShow)
        : layouts (layoutsToDump), firmware (firmwareToShow)
    {
    }

    void dumpRecord (const EditorControls& record) const
    {
        juce::StringArray selectors;

        for (auto id : record.getSelectorParameters())
            selectors.add (parameterName (record.getType(), id));

        print (0, record.getName() + " (block type " + juce::String (record.getType()) + "), selected by: "
                      + (selectors.isEmpty() ? juce::String ("-") : selectors.joinIntoString (", ")));

        for (int v = 0; v < record.getNumVariants(); ++v)
        {
            auto* variant = record.getVariant (v);

            // Skipping a variant also drops its pages and controls, whatever firmware range they
            // have themselves.
            if (! isShown (*variant))
                continue;

            juce::StringArray values;

            for (auto value : variant->getValues())
                values.add (juce::String (value));

            // A variant without selector values is marked as the fallback, so an empty list is not
            // mistaken for lost output.
            print (1, "variant \"" + variant->getName() + "\" values: "
                          + (values.isEmpty() ? juce::String ("(fallback)") : values.joinIntoString (" ")) + range (*variant));
            dumpControls (2, record.getType(), "in the variant", variant->variantControls);

            for (int p = 0; p < variant->getNumPages(); ++p)
                if (isShown (*variant->getPage (p)))
                    dumpPage (2, record.getType(), *variant->getPage (p));
        }
    }

private:
    // Without a chosen firmware everything is shown, and the ranges in the printed lines tell the
    // versions apart.
    bool isShown (const VersionControl& record) const
    {
        return ! firmware.has_value() || record.appliesToFirmware (firmware->first, firmware->second);
    }

    void dumpPage (int indent, int type, const EffectPage& page) const
    {
        // An effect id of 0 means that the page has none and keeps the record's type. The
        // parameter is a copy, so the switch ends with this page. It has to come first: the names
        // in the page line, images, fields and controls are all looked up with it.
        if (page.effectId != 0)
            type = layouts.getBlockType (page.effectId);

        juce::String line = "page " + juce::String (page.pageNumber) + " \"" + page.name + "\" layout "
                          + layoutName (page.layoutId) + range (page);

        if (page.effectId != 0)
            line << " effect " << effectName (page.effectId);

        if (page.selectorParameterId.has_value())
            line << " shown for " << parameterName (type, *page.selectorParameterId) << " in " << valuesText (page.values);

        if (page.graphIndex != 0)
            line << " graph " << (int) page.graphIndex;

        if (page.typeContains.isNotEmpty())
            line << " typeContains \"" << page.typeContains << "\"";

        if (! page.showBlockLibrary)
            line << " no block library";

        print (indent, line);

        for (auto* image : page.images)
            print (indent + 1, "image \"" + image->imageName + "\" at " + rectangleText (image->placement)
                                   + controllingText (type, image->controlling));

        // The colour is printed in hexadecimal without padding, so leading zeros are missing:
        // 0x0000ff00 appears as 0xff00.
        for (auto* field : page.fields)
            print (indent + 1, "field at " + rectangleText (field->placement) + " radius " + juce::String (field->radius)
                                   + " stroke " + juce::String (field->strokeWidth) + " 0x"
                                   + juce::String::toHexString ((juce::int64) field->strokeColour)
                                   + controllingText (type, field->controlling));

        dumpControls (indent + 1, type, "on the page", page.pageControls);
        dumpControls (indent + 1, type, "in the parameter rows", page.parameterRowControls);
        dumpControls (indent + 1, type, "in the mixer rows", page.mixerRowControls);

        for (auto* table : page.tables)
        {
            // A table's own effect takes precedence over the page's type, which is itself the
            // page's effect or else the record's.
            const auto tableType = table->effectId != 0 ? layouts.getBlockType (table->effectId) : type;
            juce::String tableLine = "table";

            if (table->effectId != 0)
                tableLine << " effect " << effectName (table->effectId);

            if (table->parameterId.has_value())
                tableLine << " shown for " << parameterName (tableType, *table->parameterId) << " in "
                          << valuesText (table->values);

            print (indent + 1, tableLine);
            // The empty place suppresses the heading, so the controls stand directly below the
            // table's line.
            dumpControls (indent + 2, tableType, "", table->controls);
        }
    }

    void dumpControls (int indent, int type, const juce::String& place,
                       const juce::OwnedArray<EditorControl>& controls) const
    {
        if (controls.isEmpty())
            return;

        // The heading takes the current indent and the increment moves the controls one level
        // below it: with indent 2, the heading is at 2 and the controls at 3.
        if (place.isNotEmpty())
            print (indent++, place + ":");

        for (auto* control : controls)
            if (isShown (*control))
                print (indent, controlText (type, *control));
    }

    juce::String controlText (int type, const EditorControl& control) const
    {
        // Here a missing effect id is an empty optional, not 0 as on pages and tables. The type is
        // switched before any parameter is named, so the control's own, controlling and locking
        // parameters all use it.
        if (control.effectId.has_value())
            type = layouts.getBlockType (*control.effectId);

        juce::String text = KR5EffectLayoutManager::getControlTypeName (control.controlType);
        // Line breaks in a name are written as \n to keep each control on one line of output.
        text << " \"" << control.name.replace ("\n", "\\n") << "\"";

        if (control.parameterId.has_value())
            text << " " << parameterName (type, *control.parameterId);

        if (control.effectId.has_value())
            text << " of " << effectName (*control.effectId);

        // An exact position replaces the grid cell, so only one of the two is printed.
        if (control.exactPosition.has_value())
            text << " at " << control.exactPosition->x << "," << control.exactPosition->y;
        else
            text << " row " << control.row << " col " << control.column;

        // One offset is enough to print the pair, with 0 for the other: a horizontal offset of 4
        // alone gives "offset 4,0".
        if (control.offsetX.has_value() || control.offsetY.has_value())
            text << " offset " << control.offsetX.value_or (0) << "," << control.offsetY.value_or (0);

        text << range (control) << controllingText (type, control.controlling);

        if (! control.lockParameterIds.isEmpty())
        {
            juce::StringArray locks;

            for (auto id : control.lockParameterIds)
                locks.add (parameterName (type, id));

            text << " locked by " << locks.joinIntoString (",");
        }

        // The cast yields null for a control that is not of this derived class, which then prints
        // without these extras.
        if (auto* product = dynamic_cast<const Z3EditorControl*> (&control))
        {
            if (product->dynamicParameterId.has_value())
                text << " dynamic id " << (int) *product->dynamicParameterId;

            // The forward direction goes unmentioned as the ordinary case; what is neither forward
            // nor reverse prints as bipolar.
            if (product->knobDirection != Z3EditorControl::knobForward)
                text << (product->knobDirection == Z3EditorControl::knobReverse ? " reverse" : " bipolar");

            // A negative id stands for no message, while 0 is a valid id and is printed.
            if (product->messageId >= 0)
                text << " message " << product->messageId;
        }

        return text;
    }

    // Returns an empty string when nothing controls the item, so callers append the result without
    // asking. Numbers come before texts: values 1 and 2 with the text "On" end in "is 1|2|On".
    juce::String controllingText (int type, const ControllingParameter& controlling) const
    {
        if (! controlling.parameterId.has_value())
            return {};

        juce::StringArray values;

        for (auto value : controlling.values)
            values.add (juce::String (value));

        values.addArray (controlling.stringValues);
        return " if " + parameterName (type, *controlling.parameterId) + " is " + values.joinIntoString ("|");
    }

    static juce::String range (const VersionControl& record)
    {
        // The minor number is padded to two digits, so that (5, 3) reads 5.03 and cannot be taken
        // for 5.30.
        const auto version = [] (std::pair<int, int> v) { return juce::String (v.first) + "." + juce::String (v.second).paddedLeft ('0', 2); };
        juce::String text;

        if (record.hasLowerBound())
            text << " from " << version (record.getLowerBound());

        if (record.hasUpperBound())
            text << " before " << version (record.getUpperBound());

        // Each bound is optional. Bounds (5, 3) and (5, 10) give " [firmware from 5.03 before
        // 5.10]"; without bounds the text stays empty and no brackets appear.
        return text.isEmpty() ? text : " [firmware" + text + "]";
    }

    juce::String layoutName (int id) const
    {
        for (auto& entry : layouts.getPageLayoutNames())
            if (entry.number == id)
                return entry.name;

        return "(unresolved)";
    }

    // Falls back to the bare number, such as "#12", both when the type has no name table and when
    // its table lacks the id, so an unnamed parameter still shows up in the dump.
    static juce::String parameterName (int type, int id)
    {
        if (auto* table = findParameterNameTable (type))
            for (auto& entry : table->names)
                if (entry.id == id)
                    return entry.name;

        return "#" + juce::String (id);
    }

    static juce::String effectName (juce::uint16 id)
    {
        for (auto& entry : effectIdNameTable)
            if (entry.id == id)
                return entry.name;

        return "#" + juce::String (id);
    }

    // An empty list reads "(any)" here, unlike a variant's, which reads "(fallback)".
    static juce::String valuesText (const SelectorValues& values)
    {
        juce::StringArray texts;

        for (int i = 0; i < values.size(); ++i)
            texts.add (juce::String (values[i]));

        return texts.isEmpty() ? juce::String ("(any)") : texts.joinIntoString (" ");
    }

    static juce::String rectangleText (const LayoutRectangle& r)
    {
        return juce::String (r.x) + "," + juce::String (r.y) + " " + juce::String (r.width) + "x" + juce::String (r.height);
    }

    // Held by reference: the manager must outlive the dump.
    const KR5EffectLayoutManager& layouts;
    std::optional<std::pair<int, int>> firmware;
};
} // namespace

int main (int argc, char** argv)
{
    // An empty name selects every block type, so passing "" first allows a firmware to be given
    // for all of them.
    const juce::String blockName = argc > 1 ? argv[1] : "";
    std::optional<std::pair<int, int>> firmware;

    if (argc > 2)
        firmware = LayoutValues::toVersion (argv[2]);

    auto archive = ResourceArchive::openBuiltIn();
    KR5EffectLayoutManager layouts;

    LayoutDocuments::load (layouts, [&archive] (const juce::String& fileName)
    {
        juce::String error;
        auto document = LayoutDocuments::read (*archive, fileName, error);

        // The reader can fail without setting an error, hence the substitute text. Unlike a thrown
        // error, the message leaves the null result to the loader.
        if (document == nullptr)
            std::fprintf (stderr, "%s refused: %s\n", fileName.toRawUTF8(),
                          error.isEmpty() ? "missing or not XML" : error.toRawUTF8());

        return document;
    });

    if (firmware.has_value())
        print (0, "Firmware " + juce::String (firmware->first) + "." + juce::String (firmware->second).paddedLeft ('0', 2));

    const LayoutDump dump (layouts, firmware);
    bool found = false;

    for (int type = 1; type <= 58; ++type)
    {
        auto* record = layouts.getEditorControls (type);

        // The name must match exactly, including case: "amp" does not find "Amp". A record filed
        // under another type number is passed over, so none is dumped twice.
        if (record == nullptr || record->getType() != type || (blockName.isNotEmpty() && record->getName() != blockName))
            continue;

        dump.dumpRecord (*record);
        found = true;
    }

    // Concerns the block name only: a record whose variants are all hidden by the firmware still
    // prints its heading and counts as found.
    if (! found)
    {
        std::fprintf (stderr, "No layout for \"%s\"\n", blockName.toRawUTF8());
        return 1;
    }

    return 0;
}
