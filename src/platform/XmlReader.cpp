#include "XmlReader.h"

#include <expat.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace
{
/** Builds the element tree from expat's events, without recursion, and enforces the limits. */
class TreeBuilder
{
public:
    /** Reads the bytes in the given encoding, whatever the document declares; with nullptr, in
        the one it declares. */
    explicit TreeBuilder (const XML_Char* encoding)
        : parser (XML_ParserCreate (encoding))
    {
        if (parser == nullptr)
            return;

        XML_SetUserData (parser, this);
        XML_SetElementHandler (parser, startElement, endElement);
        XML_SetCharacterDataHandler (parser, characters);
        XML_SetCdataSectionHandler (parser, startCdata, endCdata);
        XML_SetProcessingInstructionHandler (parser, processingInstruction);
        XML_SetEntityDeclHandler (parser, entityDeclaration);
    }

    ~TreeBuilder()
    {
        if (parser != nullptr)
            XML_ParserFree (parser);
    }

    std::unique_ptr<juce::XmlElement> parse (const char* data, size_t numBytes, juce::String& error)
    {
        if (parser == nullptr)
        {
            error = "out of memory";
            return {};
        }

        if (numBytes > XmlReader::maximumBytes)
        {
            error = "larger than " + juce::String ((int) (XmlReader::maximumBytes >> 20)) + " MB";
            return {};
        }

        // One call with the whole input: expat 2.5 parses a token split across many calls again
        // for each of them.
        if (XML_Parse (parser, data != nullptr ? data : "", (int) numBytes, XML_TRUE) != XML_STATUS_OK)
        {
            error = (refusal.isNotEmpty() ? refusal : juce::String (XML_ErrorString (XML_GetErrorCode (parser))))
                    + " at line " + juce::String ((juce::int64) XML_GetCurrentLineNumber (parser)) + ", column "
                    + juce::String ((juce::int64) XML_GetCurrentColumnNumber (parser));
            return {};
        }

        return std::move (root);
    }

private:
    struct OpenElement
    {
        std::unique_ptr<juce::XmlElement> element;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
    };

    XML_Parser parser;
    std::vector<OpenElement> open;
    std::unique_ptr<juce::XmlElement> root;
    std::string text;
    std::string cdataText;
    bool inCdata = false;
    std::unordered_map<std::string, juce::Identifier> names;
    juce::String refusal;

    static TreeBuilder& from (void* userData) { return *static_cast<TreeBuilder*> (userData); }

    /** Stops the parser; expat may still deliver an event or two, which are ignored. */
    void refuse (const juce::String& reason)
    {
        if (refusal.isEmpty())
            refusal = reason;

        XML_StopParser (parser, XML_FALSE);
    }

    bool isStopped() const noexcept { return refusal.isNotEmpty(); }

    /** The identifier of a tag or attribute name, made once per name and document; nullptr
        (and the parser stopped) past the limit of names. */
    const juce::Identifier* identifierOf (const XML_Char* name)
    {
        auto known = names.find (name);

        if (known != names.end())
            return &known->second;

        if ((int) names.size() >= XmlReader::maximumNames)
        {
            refuse ("more than " + juce::String (XmlReader::maximumNames) + " different names");
            return nullptr;
        }

        return &names.emplace (name, juce::Identifier (juce::String::fromUTF8 (name))).first->second;
    }

    void addChild (std::unique_ptr<juce::XmlElement> child)
    {
        open.back().children.push_back (std::move (child));
    }

    /** Adds the text read since the last child or tag, unless it is only white space. */
    void flushText()
    {
        if (text.empty())
            return;

        const auto content = juce::String::fromUTF8 (text.data(), (int) text.size());
        text.clear();

        if (! open.empty() && content.containsNonWhitespaceChars())
            addChild (std::unique_ptr<juce::XmlElement> (juce::XmlElement::createTextElement (content)));
    }

    static void XMLCALL startElement (void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        auto& builder = from (userData);

        if (builder.isStopped())
            return;

        builder.flushText();

        if ((int) builder.open.size() >= XmlReader::maximumDepth)
            return builder.refuse ("elements nested deeper than " + juce::String (XmlReader::maximumDepth));

        const auto* tag = builder.identifierOf (name);

        if (tag == nullptr)
            return;

        auto element = std::make_unique<juce::XmlElement> (*tag);

        // Each setAttribute() walks the attributes set before it, hence the limit.
        for (int i = 0; attributes[i] != nullptr; i += 2)
        {
            if (i / 2 >= XmlReader::maximumAttributes)
                return builder.refuse ("more than " + juce::String (XmlReader::maximumAttributes)
                                       + " attributes in one element");

            const auto* attributeName = builder.identifierOf (attributes[i]);

            if (attributeName == nullptr)
                return;

            element->setAttribute (*attributeName, juce::String::fromUTF8 (attributes[i + 1]));
        }

        builder.open.push_back ({ std::move (element), {} });
    }

    static void XMLCALL endElement (void* userData, const XML_Char*)
    {
        auto& builder = from (userData);

        if (builder.isStopped())
            return;

        builder.flushText();

        auto closed = std::move (builder.open.back());
        builder.open.pop_back();

        // Prepending is constant time where appending walks the list of children.
        for (auto child = closed.children.rbegin(); child != closed.children.rend(); ++child)
            closed.element->prependChildElement (child->release());

        if (builder.open.empty())
            builder.root = std::move (closed.element);
        else
            builder.addChild (std::move (closed.element));
    }

    static void XMLCALL characters (void* userData, const XML_Char* data, int length)
    {
        auto& builder = from (userData);

        if (! builder.isStopped())
            (builder.inCdata ? builder.cdataText : builder.text).append (data, (size_t) length);
    }

    static void XMLCALL startCdata (void* userData)
    {
        auto& builder = from (userData);

        if (builder.isStopped())
            return;

        builder.flushText();
        builder.inCdata = true;
    }

    static void XMLCALL endCdata (void* userData)
    {
        auto& builder = from (userData);

        if (builder.isStopped())
            return;

        builder.addChild (std::unique_ptr<juce::XmlElement> (juce::XmlElement::createTextElement (
            juce::String::fromUTF8 (builder.cdataText.data(), (int) builder.cdataText.size()))));
        builder.cdataText.clear();
        builder.inCdata = false;
    }

    static void XMLCALL processingInstruction (void* userData, const XML_Char*, const XML_Char*)
    {
        from (userData).refuse ("a processing instruction");
    }

    // Without declared entities there is nothing to expand: expat 2.5 expands nested entities by
    // recursion, and their text could grow far beyond the input.
    static void XMLCALL entityDeclaration (void* userData, const XML_Char*, int, const XML_Char*, int,
                                           const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
    {
        from (userData).refuse ("an entity declaration");
    }

    JUCE_DECLARE_NON_COPYABLE (TreeBuilder)
};

std::unique_ptr<juce::XmlElement> parseBytes (const void* data, size_t numBytes, const XML_Char* encoding,
                                              juce::String* error)
{
    juce::String reason;
    auto root = TreeBuilder (encoding).parse (static_cast<const char*> (data), numBytes, reason);

    if (error != nullptr)
        *error = reason;

    return root;
}
} // namespace

std::unique_ptr<juce::XmlElement> XmlReader::parse (const void* data, size_t numBytes, juce::String* error)
{
    return parseBytes (data, numBytes, nullptr, error);
}

std::unique_ptr<juce::XmlElement> XmlReader::parse (const juce::MemoryBlock& data, juce::String* error)
{
    return parseBytes (data.getData(), data.getSize(), nullptr, error);
}

std::unique_ptr<juce::XmlElement> XmlReader::parse (const juce::String& text, juce::String* error)
{
    return parseBytes (text.toRawUTF8(), text.getNumBytesAsUTF8(), "UTF-8", error);
}

std::unique_ptr<juce::XmlElement> XmlReader::parse (const juce::File& file, juce::String* error)
{
    juce::FileInputStream stream (file);

    if (file.isDirectory() || ! stream.openedOk())
    {
        if (error != nullptr)
            *error = "cannot read " + file.getFullPathName();

        return {};
    }

    // Read one byte more than a document may have, so that an endless source is refused too.
    juce::MemoryBlock data;
    stream.readIntoMemoryBlock (data, (ssize_t) maximumBytes + 1);
    return parse (data, error);
}
