/*
 * Saves switch layouts as XML and loads them again, translating block selections when the file
 * comes from another model or firmware. Writing produces version 2, with one "KW-Layout" element
 * per layout; reading also takes version 1, whose root element is itself the single layout. Both
 * versions share readLayout and readHalf, which leave out links and overrides for version 1. After
 * a successful parse, remapBlockValues converts list positions from the file's block list to the
 * connected device's. Results are reported as an error text, empty on success.
 */
#include "footcontroller/KwLayoutFile.h"

#include "footcontroller/KwBlockList.h"
#include "platform/SafeFileWriter.h"
#include "platform/XmlReader.h"

namespace
{
constexpr int betaFlag = 0x40;
constexpr int blockCategory = 4;
constexpr int numParams = 6, numLinks = 3;

/** A decimal integer with an optional sign, the whole text; anything else is 0. */
juce::int32 parseInteger (const juce::String& text)
{
    // No whitespace is skipped, so " 5" gives 0, as do "12a", an empty text and a sign alone.
    auto p = text.getCharPointer();
    const auto negative = *p == '-';

    if (*p == '-' || *p == '+')
        ++p;

    if (p.isEmpty())
        return 0;

    juce::int64 value = 0;

    for (; ! p.isEmpty(); ++p)
    {
        if (! juce::CharacterFunctions::isDigit (*p))
            return 0;

        value = value * 10 + (*p - '0');

        // The limit is one above the largest int32 so that the digits of -2147483648 get through;
        // stopping here also keeps a long row of digits from overflowing the 64-bit sum.
        if (value > (juce::int64) std::numeric_limits<juce::int32>::max() + 1)
            return 0;
    }

    value = negative ? -value : value;

    // The sign is known now, so 2147483648 without a minus is turned down here and gives 0.
    if (value < std::numeric_limits<juce::int32>::min() || value > std::numeric_limits<juce::int32>::max())
        return 0;

    return (juce::int32) value;
}

juce::int32 readInteger (const juce::XmlElement& element, const char* name, juce::int32 missing = 0)
{
    // The fallback stands in only for an absent attribute; one that is present but not a number
    // gives 0.
    return element.hasAttribute (name) ? parseInteger (element.getStringAttribute (name)) : missing;
}

void writeHalf (juce::XmlElement& parent, const char* tag, const KwSwitchAction& half, bool withRingColour)
{
    auto* element = parent.createNewChildElement (tag);
    element->setAttribute ("valid", (int) half.valid);
    element->setAttribute ("category", half.category);
    element->setAttribute ("function", half.function);
    element->setAttribute ("displayFunc", half.displayFunc);
    element->setAttribute ("displayCustom", half.displayCustom);

    // The "param" elements carry no index, so their order in the file is what assigns them to the
    // values when they are read back.
    for (auto value : half.params)
        element->createNewChildElement ("param")->setAttribute ("value", value);

    auto* links = element->createNewChildElement ("layout-link");

    for (int k = 0; k < numLinks; ++k)
    {
        // The attribute names count from 1 and the arrays from 0: links[0] is stored as "link1".
        links->setAttribute ("link" + juce::String (k + 1), half.links[(size_t) k]);
        links->setAttribute ("view" + juce::String (k + 1), half.views[(size_t) k]);
    }

    if (withRingColour)
        element->setAttribute ("ringColor", half.ringColor);
}

/** Reads a half from its element; the ring colour only for the tap half, the links only from a
    version-2 file. */
void readHalf (const juce::XmlElement& element, KwSwitchAction& half, bool withRingColour, bool withLinks)
{
    half.valid = (juce::uint8) readInteger (element, "valid");
    half.category = readInteger (element, "category");
    half.function = readInteger (element, "function");
    half.displayFunc = readInteger (element, "displayFunc");
    half.displayCustom = element.getStringAttribute ("displayCustom");

    if (withRingColour)
        half.ringColor = readInteger (element, "ringColor");

    // Values are filled in file order. Surplus "param" elements are ignored, and with fewer than
    // six the remaining values keep what the half held before.
    int n = 0;

    for (auto* param : element.getChildWithTagNameIterator ("param"))
    {
        if (n >= numParams)
            break;

        half.params[(size_t) n++] = readInteger (*param, "value");
    }

    // Without links the half's link and view fields stay as the caller's KwLayout was constructed.
    if (! withLinks)
        return;

    if (auto* links = element.getChildByName ("layout-link"))
    {
        for (int k = 0; k < numLinks; ++k)
        {
            // The temporary string lives until the end of the whole expression, so the raw pointer
            // is valid throughout the call.
            half.links[(size_t) k] = readInteger (*links, ("link" + juce::String (k + 1)).toRawUTF8());
            half.views[(size_t) k] = readInteger (*links, ("view" + juce::String (k + 1)).toRawUTF8());
        }
    }
}

/** A layout's name, valid flag and first twelve switches, from a version-1 root or a version-2
    "KW-Layout". */
void readLayout (const juce::XmlElement& element, KwLayout& layout, bool version2)
{
    layout.valid = readInteger (element, "valid");
    layout.name = element.getStringAttribute ("name");
    int n = 0;

    for (auto* switchElement : element.getChildWithTagNameIterator ("Switch"))
    {
        if (n >= KwLayout::numSwitches)
            break;

        // The index advances for each "Switch" element, even one without "tap" or "hold", so the
        // following switches keep their positions.
        auto& record = layout.switches[(size_t) n++];

        if (auto* tap = switchElement->getChildByName ("tap"))
            readHalf (*tap, record.tap, true, version2);

        if (auto* hold = switchElement->getChildByName ("hold"))
            readHalf (*hold, record.hold, false, version2);

        if (! version2)
            continue;

        // A missing element leaves the record's initial override, while an element without a
        // "value" attribute sets -1, no override.
        if (auto* override = switchElement->getChildByName ("per-preset-override"))
            record.perPresetOverride = readInteger (*override, "value", -1);
    }
}

/** The position of a block in the target list (a block 0 finds the first 0 position), -1 when
    it is not there. */
int remapValue (int value, bool functionIsZero, const DeviceVersionInfo& from, const DeviceVersionInfo& to)
{
    // The stored value is a position in the list of the file's device, and the same block may sit
    // elsewhere in the other list. If the source list were 0, 12, 30 and the target list 0, 30,
    // 44, value 2 would mean block 30 and become 1. A position outside the source list counts as
    // block 0. The beta flag is masked off, so major 0x42 looks up the list of major 2.
    const auto source = KwBlockList::get (from.model, from.major & ~betaFlag, from.minor, functionIsZero);
    const auto target = KwBlockList::get (to.model, to.major & ~betaFlag, to.minor, functionIsZero);
    const auto blockId = juce::isPositiveAndBelow (value, source.size()) ? source[value] : 0;
    return target.indexOf (blockId);
}
} // namespace

//==============================================================================
juce::String KwLayoutFile::write (const juce::File& file, const KwLayoutArray& layouts, const DeviceVersionInfo& device)
{
    juce::XmlElement root ("KW-Layouts");
    root.setAttribute ("version", 2);
    root.setAttribute ("deviceId", (int) device.model);
    // The identity is stored with the layouts because the block positions in them have a meaning
    // only together with the block list of this device. The beta flag is left out, as it is in the
    // comparison on reading.
    root.setAttribute ("deviceMajor", device.major & ~betaFlag);
    root.setAttribute ("deviceMinor", device.minor);

    for (auto* layout : layouts)
    {
        auto* layoutElement = root.createNewChildElement ("KW-Layout");
        layoutElement->setAttribute ("valid", layout->valid);
        layoutElement->setAttribute ("name", layout->name);

        for (auto& record : layout->switches)
        {
            auto* switchElement = layoutElement->createNewChildElement ("Switch");
            writeHalf (*switchElement, "tap", record.tap, true);
            writeHalf (*switchElement, "hold", record.hold, false);
            switchElement->createNewChildElement ("per-preset-override")->setAttribute ("value", record.perPresetOverride);
        }
    }

    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";

    // The writer returns an error text, so a text that is not empty means failure. An unset file
    // is turned down before the writer is called.
    if (file == juce::File() || SafeFileWriter::replaceContents (file, root.toString (format)).isNotEmpty())
        return "Unable to create file.";

    return {};
}

juce::String KwLayoutFile::read (const juce::File& file, KwLayoutArray& layouts, DeviceVersionInfo& fileIdentity,
                                 const DeviceVersionInfo& device)
{
    if (file == juce::File() || ! file.existsAsFile())
        return "Unable to open file.";

    const auto root = XmlReader::parse (file);

    if (root == nullptr)
        return "Unable to open file.";

    const auto version = readInteger (*root, "version");
    // The identity is filled in before the version is checked, so the caller gets it even when the
    // result is "Bad file version."
    fileIdentity.model = (juce::uint8) readInteger (*root, "deviceId");
    fileIdentity.major = readInteger (*root, "deviceMajor");
    fileIdentity.minor = readInteger (*root, "deviceMinor");

    juce::String error;

    if (version == 1)
    {
        // A version-1 file holds one layout, which is read into a local object and added to the
        // array only when reading succeeded.
        KwLayout layout;
        error = readLayoutV1 (root.get(), layout);

        if (error.isEmpty())
            layouts.add (new KwLayout (layout));
    }
    else if (version == 2)
    {
        error = readLayoutsV2 (root.get(), layouts);
    }
    else
    {
        return "Bad file version.";
    }

    // The translation runs over the whole array and not just the layouts added here, so the caller
    // should pass an empty array; layouts already in it would be translated too.
    if (error.isEmpty())
        remapBlockValues (layouts, fileIdentity, device);

    return error;
}

juce::String KwLayoutFile::readLayoutsV2 (const juce::XmlElement* root, KwLayoutArray& layouts)
{
    if (root == nullptr)
        return "Bad file.";

    // Layouts are appended in file order. A root without any "KW-Layout" element is no error and
    // adds nothing.
    for (auto* element : root->getChildWithTagNameIterator ("KW-Layout"))
    {
        auto layout = std::make_unique<KwLayout>();
        readLayout (*element, *layout, true);
        // Releasing hands the pointer on to the array, so the unique_ptr no longer deletes the
        // layout at the end of the loop body.
        layouts.add (layout.release());
    }

    return {};
}

juce::String KwLayoutFile::readLayoutV1 (const juce::XmlElement* root, KwLayout& layout)
{
    if (root == nullptr)
        return "Bad file.";

    readLayout (*root, layout, false);
    return {};
}

void KwLayoutFile::remapBlockValues (KwLayoutArray& layouts, const DeviceVersionInfo& fileIdentity, const DeviceVersionInfo& device)
{
    // With equal identities the positions already fit and stay untouched, even those outside the
    // list. Betas count as equal to the release with the same numbers.
    if (fileIdentity.model == device.model && (fileIdentity.major & ~betaFlag) == (device.major & ~betaFlag)
        && fileIdentity.minor == device.minor)
        return;

    for (auto* layout : layouts)
    {
        if (layout->valid == 0)
            continue;

        // Only valid halves of category 4 hold a block position, in their first value; whether the
        // function is 0 decides which list it refers to. This must run only once per load, since a
        // second run would take the new positions for old ones. A block that the device's list
        // lacks becomes -1.
        for (auto& record : layout->switches)
            for (auto* half : { &record.tap, &record.hold })
                if (half->valid != 0 && half->category == blockCategory)
                    half->params[0] = remapValue (half->params[0], half->function == 0, fileIdentity, device);
    }
}
