/*
 * Shows and edits which per-preset definition overrides each switch of the nine foot-controller
 * layouts. The skin is read first and creates the widgets; polling then asks the device for
 * values, and the replies handed in by the editor update one row or one layout header at a time.
 * One flat row index, layout times twelve plus switch, links the row array, the widgets and the
 * device parameters. A user's choice goes out through a callback or a direct device write, and the
 * stored values change only when a reply arrives.
 */
#include "footcontroller/PPOverridesPage.h"

#include "devicelink/Z3ComponentComm.h"
#include "effects/EffectInstanceRecord.h"
#include "footcontroller/PPSwitchParameters.h"
#include "footcontroller/PPSwitchSkinReading.h"
#include "footcontroller/SwitchEditorSupport.h"

using namespace PPSwitchSkinReading;

namespace
{
/** The foot controller's parameters the page reads: each switch's category from 0, its function,
    and the layout names. */
constexpr int functionBase = 108, firstLayoutName = 1944, layoutNameLength = 32;

/** The row placement of one "Widget-Overrides-<kind>" element: its offset and pitch. */
struct RowPlacement
{
    juce::Point<int> offset;
    // Vertical distance between neighbouring switches, taken from the element's "y" attribute:
    // switch s sits s times this below the offset.
    int pitch = 0;
};

// Builds the element name from the kind, so "PP" looks for "Widget-Overrides-PP". A missing
// element leaves offset and pitch at 0, which puts all twelve widgets of that kind on the layout
// header's corner.
RowPlacement readRowPlacement (const juce::XmlElement& section, const juce::String& kind)
{
    RowPlacement placement;

    if (auto* element = section.getChildByName ("Widget-Overrides-" + kind))
    {
        placement.offset = positionOf (*element, "offset");
        placement.pitch = element->getIntAttribute ("y");
    }

    return placement;
}
} // namespace

PPOverridesPage::PPOverridesPage (Z3ComponentComm& deviceLink)
    : link (deviceLink)
{
}

PPOverridesPage::~PPOverridesPage() = default;

//==============================================================================
void PPOverridesPage::readSkin (const SkinManager* skin, const juce::XmlElement& section)
{
    DropDownProperties rowStyle;

    for (auto* element : section.getChildWithTagNameIterator ("Widget-Overrides"))
    {
        const auto name = element->getStringAttribute ("name");

        if (name == "background_field_stroke")
            readFieldProperties (element, fieldStroke);
        else if (name == "background_field_fill")
            readFieldProperties (element, fieldFill);
        else if (name == "ddLayoutPp")
            readDropDownProperties (skin, element, rowStyle);
    }

    // Must follow the loop: the rows are placed from the stroke field's corner and their
    // drop-downs use the style, and both are filled there.
    createRows (skin, section, rowStyle);
}

// Builds one header and twelve rows for each "Widget-Overrides-Header" element, in document order.
// A skin with fewer than nine such elements leaves the remaining widgets null, which is why the
// refresh and callback code tests every pointer.
void PPOverridesPage::createRows (const SkinManager* skin, const juce::XmlElement& section, const DropDownProperties& rowStyle)
{
    LabelStyle headerStyle, numberStyle, typeStyle, linkStyle;

    for (auto [name, style] : { std::pair { "labelLayoutHeader", &headerStyle }, std::pair { "labelLayoutNumber", &numberStyle },
                                std::pair { "labelLayoutType", &typeStyle }, std::pair { "labelLayoutPpEdit", &linkStyle } })
        QELLabelComponent::readSkinProps (skin, findInGroup (section, "Overrides", name), *style);

    // The origin is the stroke field's corner, in the page's coordinates.
    const auto origin = fieldStroke.bounds.getPosition().toInt() - getPosition();
    const auto number = readRowPlacement (section, "Number"), type = readRowPlacement (section, "Type"),
               choice = readRowPlacement (section, "PP"), linkPlacement = readRowPlacement (section, "PP-Edit");

    // Names and ids run in parallel. "None" has the no-override id, "PP# 1" has id 0 and "PP# 24"
    // has id 23, so a selected id is already the value the device stores.
    juce::StringArray texts, names { "None" };
    juce::Array<int> ids { PPSwitchParameters::noOverride };

    for (int n = 0; n < PPSwitchParameters::numDefinitions; ++n)
    {
        names.add ("PP# " + juce::String (n + 1));
        ids.add (n);
    }

    for (const auto& name : names)
        texts.add (name);

    int layout = 0;

    for (auto* element : section.getChildWithTagNameIterator ("Widget-Overrides-Header"))
    {
        // Further header elements are ignored, since a tenth layout would index past the header
        // and row arrays.
        if (layout >= numLayouts)
            break;

        const auto header = origin + positionOf (*element);
        auto headerLabel = QELLabelComponent::createFromProps (headerStyle);
        headerLabel->setTopLeftPosition (header);
        headerLabel->setText ("LAYOUT " + juce::String (layout + 1), juce::dontSendNotification);
        addAndMakeVisible (*headerLabel);
        layoutHeaders[(size_t) layout] = std::move (headerLabel);

        for (int s = 0; s < switchesPerLayout; ++s)
        {
            auto& row = rows[(size_t) (layout * switchesPerLayout + s)];
            // Places a widget relative to its layout's header. With a pitch of 20, switch index 3
            // lands 60 pixels below the kind's offset.
            const auto at = [&] (const RowPlacement& p) { return header + p.offset + juce::Point<int> (0, s * p.pitch); };

            row.number = QELLabelComponent::createFromProps (numberStyle);
            row.number->setTopLeftPosition (at (number));
            row.number->setText (juce::String (s + 1), juce::dontSendNotification);
            addAndMakeVisible (*row.number);

            row.type = QELLabelComponent::createFromProps (typeStyle);
            row.type->setTopLeftPosition (at (type));
            addAndMakeVisible (*row.type);

            row.dropDown = Z3DropDownCtrl::create (rowStyle);
            row.dropDown->setTopLeftPosition (at (choice));
            row.dropDown->setEffectId (PPSwitchParameters::object);
            // The parameter offset equals the row index: layout index 2, switch index 5 gives 2 *
            // 12 + 5 = 29 for both.
            row.dropDown->setParamId ((juce::uint16) (PPSwitchParameters::firstOverride + layout * switchesPerLayout + s));
            row.dropDown->setItemList (texts, names, ids, {}, -1);
            row.dropDown->setTooltip ("Click to show menu.");
            row.dropDown->addChangeListener (this);
            addAndMakeVisible (*row.dropDown);

            row.link = ClickableLabel::create (linkStyle);
            row.link->setTopLeftPosition (at (linkPlacement));
            row.link->addChangeListener (this);
            // Added without being made visible; refreshRow shows the link once the row has an
            // override.
            addChildComponent (*row.link);
        }

        ++layout;
    }
}

//==============================================================================
void PPOverridesPage::poll (bool force)
{
    if (! isVisible())
        return;

    const auto ask = [this, force] (int object, TrackedValue& value, bool text, int parameterId)
    { SwitchEditorSupport::askTracked (link, object, value, force, text, parameterId); };

    // Each layout name occupies 32 parameter ids and is asked by the first of them, so layout
    // index 2 is read at 1944 + 64 = 2008.
    for (int layout = 0; layout < numLayouts; ++layout)
        ask (footControllerObject, layoutNames[(size_t) layout], true, firstLayoutName + layoutNameLength * layout);

    // A row is spread over two objects: row 17 reads its category text at 17 and its function text
    // at 108 + 17 = 125 on the foot controller, and its override as an integer on the per-preset
    // object.
    for (int r = 0; r < numRows; ++r)
    {
        auto& row = rows[(size_t) r];
        ask (footControllerObject, row.category, true, r);
        ask (footControllerObject, row.function, true, functionBase + r);
        ask (PPSwitchParameters::object, row.value, false, PPSwitchParameters::firstOverride + r);
    }
}

bool PPOverridesPage::takeText (const ParamInfo& info)
{
    // Only the object decides the return value. A foot controller reply whose id matches no range
    // below still counts as taken, but changes nothing.
    if (info.effectId != footControllerObject)
        return false;

    const int id = info.parameterId;
    const auto take = [&info] (TrackedValue& tracked)
    {
        tracked.takeValue (juce::roundToInt (info.value));
        tracked.complete (info.text);
    };

    // Categories fill ids 0-107 and functions 108-215 without a gap, so one upper bound per branch
    // is enough. Id 130 is the function of row 22.
    if (id < numRows)
    {
        take (rows[(size_t) id].category);
        refreshRow (id);
    }
    else if (id < functionBase + numRows)
    {
        take (rows[(size_t) (id - functionBase)].function);
        refreshRow (id - functionBase);
    }
    else if (id >= firstLayoutName && id < firstLayoutName + numLayouts * layoutNameLength)
    {
        // Integer division maps each of a layout's 32 ids to the same layout: ids 2008 to 2039
        // give index 2.
        const auto layout = (id - firstLayoutName) / layoutNameLength;
        take (layoutNames[(size_t) layout]);

        if (auto* header = getLayoutHeader (layout))
            header->setText ("LAYOUT " + juce::String (layout + 1) + ": " + info.text.trim(), juce::dontSendNotification);
    }

    return true;
}

bool PPOverridesPage::takeInteger (const ParamInfo& info)
{
    const auto row = info.parameterId - PPSwitchParameters::firstOverride;

    // The subtraction may give a negative or too large row for other parameters, so the range test
    // must come before the row is indexed.
    if (info.effectId != PPSwitchParameters::object || ! juce::isPositiveAndBelow (row, numRows))
        return false;

    // The reply is read as a signed 16-bit number, so a raw 65535 becomes -1, no override;
    // unsigned, it would look like a definition and show the link.
    rows[(size_t) row].value.takeValue (PPSwitchParameters::signed16 (info.intValue));
    refreshRow (row);
    return true;
}

// Brings a row's widgets in line with its stored values. Category, function and override arrive in
// separate replies, so this runs after each one and must cope with the others not having come yet.
void PPOverridesPage::refreshRow (int r)
{
    auto& row = rows[(size_t) r];
    const auto category = row.category.text.trim(), function = row.function.text.trim();

    if (row.type != nullptr)
        row.type->setText (category.isEmpty() && function.isEmpty() ? juce::String() : category + ", " + function,
                           juce::dontSendNotification);

    const auto value = row.value.value;

    if (row.dropDown != nullptr)
    {
        row.dropDown->selectItemById (value, false);

        // The value label is marked as selected only for a real override, not for "None".
        if (auto* label = row.dropDown->getValueLabel())
            label->setSelected (value >= 0);
    }

    // Kept for the click handler, which passes it on as the definition to open; the link is hidden
    // whenever this is negative.
    row.linkTarget = value;

    if (row.link != nullptr)
        row.link->setVisible (value >= 0);
}

//==============================================================================
void PPOverridesPage::clearAll()
{
    // Only the device is written. The drop-downs and links keep their state until the replies come
    // back through takeInteger.
    for (int row = 0; row < numRows; ++row)
        PPSwitchParameters::writeValue (link, PPSwitchParameters::firstOverride + row, (float) PPSwitchParameters::noOverride,
                                        false);
}

void PPOverridesPage::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The listener gets just the source pointer, so the row is found by comparing it with each
    // row's two widgets.
    for (auto& row : rows)
    {
        if (row.dropDown != nullptr && source == row.dropDown.get())
        {
            if (onOverrideChanged)
                onOverrideChanged (*row.dropDown);

            return;
        }

        if (row.link != nullptr && source == row.link.get())
        {
            // The link reports other kinds of change as well; only a click may open the
            // definition.
            if (row.link->getChangeKind() == ParamChangeKind::click && onDefinitionLinkClicked)
                onDefinitionLinkClicked (row.linkTarget);

            return;
        }
    }
}

//==============================================================================
Z3DropDownCtrl* PPOverridesPage::getOverrideDropDown (int row) const noexcept
{
    // Null covers both an index outside the rows and a row the skin did not create.
    return juce::isPositiveAndBelow (row, numRows) ? rows[(size_t) row].dropDown.get() : nullptr;
}

ClickableLabel* PPOverridesPage::getOverrideLink (int row) const noexcept
{
    return juce::isPositiveAndBelow (row, numRows) ? rows[(size_t) row].link.get() : nullptr;
}

QELLabelComponent* PPOverridesPage::getOverrideTypeLabel (int row) const noexcept
{
    return juce::isPositiveAndBelow (row, numRows) ? rows[(size_t) row].type.get() : nullptr;
}

QELLabelComponent* PPOverridesPage::getLayoutHeader (int layout) const noexcept
{
    return juce::isPositiveAndBelow (layout, numLayouts) ? layoutHeaders[(size_t) layout].get() : nullptr;
}
