/*
 * Checks that XmlReader::parse returns an element tree for sound documents, and null with a reason
 * for input it refuses. Small helpers build documents as byte strings, and bytesOf hands them over
 * with their length, so broken UTF-8 and embedded NULs arrive unchanged. Refusals and limits are
 * tested as a pair: one test goes one past each limit, another sits exactly on it. For ordinary
 * documents JUCE's own parser serves as the reference, and the remaining tests cover encodings,
 * files and large input.
 */
#include "platform/XmlReader.h"

#include "support/JuceXmlBreakers.h"
#include <gtest/gtest.h>

namespace
{
// The size comes from the string and not from a terminator, so NULs inside are kept. A plain
// literal passed here is first converted to std::string and ends at its first NUL, which is why
// the UTF-16 test builds its string with an explicit length.
juce::MemoryBlock bytesOf (const std::string& bytes)
{
    return juce::MemoryBlock (bytes.data(), bytes.size());
}

std::string repeated (const std::string& piece, int count)
{
    std::string result;
    // The cast assumes a count that is not negative; a count of zero gives an empty string.
    // Reserving once matters for the large documents, where count is 200000.
    result.reserve (piece.size() * (size_t) count);

    for (int i = 0; i < count; ++i)
        result += piece;

    return result;
}

// The root counts as level 1: nested (2) gives <a><a></a></a>.
std::string nested (int depth)
{
    return repeated ("<a>", depth) + repeated ("</a>", depth);
}

// The names are numbered because a repeated attribute would be refused for a different reason:
// withAttributes (2) gives <a n0="" n1=""/>.
std::string withAttributes (int count)
{
    std::string element = "<a";

    for (int i = 0; i < count; ++i)
        element += " n" + std::to_string (i) + "=\"\"";

    return element + "/>";
}

/** A root whose children carry the given number of different tag names (the root's is one more). */
std::string withNames (int count)
{
    std::string document = "<root>";

    // Starting at 1 leaves room for the root's own name, so the document holds count names in all:
    // withNames (3) gives <root><t1/><t2/></root>.
    for (int i = 1; i < count; ++i)
        document += "<t" + std::to_string (i) + "/>";

    return document + "</root>";
}
} // namespace

TEST (XmlReader, RefusesTheInputsThatBreakJucesParser)
{
    for (const auto& input : JuceXmlBreakers::all())
    {
        juce::String error;
        EXPECT_EQ (XmlReader::parse (input, &error), nullptr) << input.toString();
        EXPECT_TRUE (error.isNotEmpty()) << input.toString();
    }

    // The first one at the start of a larger buffer: the reader stops at the length it is given.
    auto padded = JuceXmlBreakers::overRead();
    // The appended closing tag is 13 characters long and goes in without a terminator. The length
    // given to parse is 13 too, so nothing beyond the first 13 bytes of the buffer may help to
    // complete the document.
    padded.append ("</PROPERTIES>", 13);
    EXPECT_EQ (XmlReader::parse (padded.getData(), 13), nullptr);
}

TEST (XmlReader, RefusesEveryMalformedOrUnsupportedDocument)
{
    // The second member only labels a failed check and is not compared with the reader's error
    // text. The document type cases all declare an entity, since a document type without one is
    // accepted by a later test. The last three go one past a limit that
    // TheLimitsThemselvesAreAccepted reaches exactly.
    const struct
    {
        std::string input;
        const char* why;
    } cases[] = {
        { "", "empty" },
        { "   \n", "white space only" },
        { "just text", "no element" },
        { "<a>", "unclosed root" },
        { "<a></b>", "mismatched tags" },
        { "<a/><b/>", "two roots" },
        { "<a b=\"1\" b=\"2\"/>", "duplicate attribute" },
        { "<a b=\"1/>", "unclosed quote" },
        { "<a b=1/>", "unquoted attribute" },
        { "<a>&nbsp;</a>", "undefined entity" },
        { "<a>&#0;</a>", "character reference to NUL" },
        { "<a>x & y</a>", "bare ampersand" },
        { "<a>\x01</a>", "control character" },
        { "<a>\xc3</a>", "truncated UTF-8 sequence" },
        { "<a>\xff\xfe</a>", "bytes that are not UTF-8" },
        { "<a><!-- open comment </a>", "unterminated comment" },
        { "<a><![CDATA[open</a>", "unterminated CDATA" },
        { "<?pi?><a/>", "processing instruction before the root" },
        { "<a><?pi data?></a>", "processing instruction in content" },
        { "<a/><?pi?>", "processing instruction after the root" },
        { "<?xml version=\"1.0\"?><a><?xml version=\"1.0\"?></a>", "misplaced declaration" },
        { "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", "entity declaration" },
        { "<!DOCTYPE a [<!ENTITY % p \"x\">]><a/>", "parameter entity declaration" },
        { "<!DOCTYPE a [<!ENTITY e SYSTEM \"/etc/passwd\">]><a>&e;</a>", "external entity" },
        { "<!DOCTYPE a [<!ENTITY a \"&b;&b;\"><!ENTITY b \"xxxxxxxx\">]><a>&a;</a>", "expanding entities" },
        { "<?xml version=\"1.0\" encoding=\"no-such-encoding\"?><a/>", "unknown encoding" },
        { nested (XmlReader::maximumDepth + 1), "nested too deeply" },
        { "<r>" + withAttributes (XmlReader::maximumAttributes + 1) + "</r>", "too many attributes" },
        { withNames (XmlReader::maximumNames + 1), "too many names" },
    };

    for (const auto& c : cases)
    {
        juce::String error;
        EXPECT_EQ (XmlReader::parse (bytesOf (c.input), &error), nullptr) << c.why;
        EXPECT_TRUE (error.isNotEmpty()) << c.why;
    }
}

TEST (XmlReader, RefusesEveryTruncationOfADocument)
{
    // The document mixes a declaration, a comment, an entity, a CDATA section and characters of
    // two, three and four UTF-8 bytes, so that cuts fall inside each of them. It ends with the
    // root's closing bracket and no line break: a trailing blank would make the longest prefix a
    // complete document.
    const std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- c -->\n"
                                 "<PROPERTIES>\n  <VALUE name=\"K\xc3\xa9y\" val=\"a &amp; \xe2\x82\xac\"/>\n"
                                 "  <VALUE name=\"X\"><![CDATA[<b>]]>t\xf0\x9d\x84\x9e</VALUE>\n</PROPERTIES>";

    // Without this check the loop would also pass for a document that is refused at full length.
    ASSERT_NE (XmlReader::parse (bytesOf (document)), nullptr);

    for (size_t length = 0; length < document.size(); ++length)
        EXPECT_EQ (XmlReader::parse (document.data(), length), nullptr) << length;
}

TEST (XmlReader, TheLimitsThemselvesAreAccepted)
{
    const auto deepest = XmlReader::parse (bytesOf (nested (XmlReader::maximumDepth)));
    ASSERT_NE (deepest, nullptr);

    // Counting starts with the root, and each step to a first child adds one: a root with two
    // levels below it gives 3.
    int depth = 1;

    for (auto* element = deepest.get(); element->getFirstChildElement() != nullptr;
         element = element->getFirstChildElement())
        ++depth;

    EXPECT_EQ (depth, XmlReader::maximumDepth);

    const auto widest = XmlReader::parse (bytesOf (withAttributes (XmlReader::maximumAttributes)));
    ASSERT_NE (widest, nullptr);
    EXPECT_EQ (widest->getNumAttributes(), XmlReader::maximumAttributes);
    // Looking at the last attribute by index shows that the order is kept and that none is lost at
    // the limit.
    EXPECT_EQ (widest->getAttributeName (XmlReader::maximumAttributes - 1),
               "n" + juce::String (XmlReader::maximumAttributes - 1));

    const auto mostNames = XmlReader::parse (bytesOf (withNames (XmlReader::maximumNames)));
    ASSERT_NE (mostNames, nullptr);
    // One child fewer than the limit, because the root's name uses up one of the names.
    EXPECT_EQ (mostNames->getNumChildElements(), XmlReader::maximumNames - 1);

    // Names count once however often they appear.
    EXPECT_NE (XmlReader::parse (bytesOf ("<r>" + repeated ("<a b=\"\"/>", 3 * XmlReader::maximumNames) + "</r>")),
               nullptr);
}

TEST (XmlReader, ValidDocumentsReadAsJucesParserReadsThem)
{
    const char* documents[] = {
        "<a/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<a x=\"1\" y='two' z=\"\"/>\n",
        "<a><b><c d=\"e\"/></b><b/><f>text</f></a>",
        "<a>  <b/>\n\t<c/>  </a>",
        "<a>one<b/>two<!-- a comment -->three<c/>  four  </a>",
        "<a t=\"&lt;&gt;&amp;&quot;&apos;&#65;&#x42;\">&lt;tag&gt; &amp; &#x20AC;&#8364;</a>",
        "<a t=\"tab&#9;line&#10;end\">line one\nline two\r\nline three</a>",
        "<a><![CDATA[<not> & markup]]></a>",
        "<a>before<![CDATA[inside]]>after</a>",
        "<a name=\"\xc3\xa9t\xc3\xa9\">\xe2\x82\xac \xf0\x9d\x84\x9e \xe4\xb8\xad</a>",
        "<!-- first --><a/><!-- last -->",
        ("<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
         "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\"><svg xmlns=\"http://www.w3.org/2000/svg\" "
         "xmlns:xlink=\"http://www.w3.org/1999/xlink\"><use xlink:href=\"#x\"/></svg>"),
        ("<PROPERTIES>\n  <VALUE name=\"MIDI_IN\" val=\"KR5 MIDI 1\"/>\n  <VALUE name=\"XML\"><inner a=\"1\">t</inner>"
         "</VALUE>\n</PROPERTIES>\n"),
    };

    for (auto* text : documents)
    {
        const auto ours = XmlReader::parse (bytesOf (text));
        const auto juces = juce::parseXML (juce::String::fromUTF8 (text));

        // Both results must exist before they are compared, as the comparison and its message
        // dereference them.
        ASSERT_NE (ours, nullptr) << text;
        ASSERT_NE (juces, nullptr) << text;
        // The false makes the order of attributes count in the comparison.
        EXPECT_TRUE (ours->isEquivalentTo (juces.get(), false))
            << text << "\nours:  " << ours->toString() << "\nJUCE's: " << juces->toString();
    }
}

TEST (XmlReader, KeepsTextRunsAttributesAndCharactersExactly)
{
    // The expected children are a text, e, a text and f. The comment does not split the first
    // text, and the three blanks before f neither become a child nor join the CDATA text.
    const auto root = XmlReader::parse (bytesOf ("<r a=\"1\" b=\"&amp;\xc3\xa9\">x &lt; y<!-- c --> z<e/>"
                                                 "<![CDATA[ ]]>   <f>\xf0\x9d\x84\x9e</f></r>"));
    ASSERT_NE (root, nullptr);

    EXPECT_EQ (root->getAttributeName (0), "a");
    EXPECT_EQ (root->getAttributeName (1), "b");
    EXPECT_EQ (root->getStringAttribute ("b"), juce::String::fromUTF8 ("&\xc3\xa9"));

    ASSERT_EQ (root->getNumChildElements(), 4);
    EXPECT_EQ (root->getChildElement (0)->getText(), "x < y z");
    EXPECT_EQ (root->getChildElement (1)->getTagName(), "e");
    EXPECT_TRUE (root->getChildElement (2)->isTextElement());
    EXPECT_EQ (root->getChildElement (2)->getText(), " "); // a CDATA section is kept even when blank
    EXPECT_EQ (root->getChildElement (3)->getAllSubText(), juce::String::fromUTF8 ("\xf0\x9d\x84\x9e"));
    // The four UTF-8 bytes have to arrive as one character above 0xFFFF, not as two halves of a
    // surrogate pair.
    EXPECT_EQ (root->getChildElement (3)->getAllSubText().getLastCharacter(), (juce::juce_wchar) 0x1d11e);
}

TEST (XmlReader, FollowsTheDocumentsEncodingForBytesAndUtf8ForText)
{
    // The single byte 0xE9 is not valid UTF-8 before a bracket, so this reads only if the declared
    // encoding is followed.
    const auto latin1 = XmlReader::parse (bytesOf ("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>caf\xe9</a>"));
    ASSERT_NE (latin1, nullptr);
    EXPECT_EQ (latin1->getAllSubText(), juce::String::fromUTF8 ("caf\xc3\xa9"));

    // The mark must neither be refused as text before the root nor turn up in the content.
    const auto marked = XmlReader::parse (bytesOf ("\xef\xbb\xbf<a>after a byte-order mark</a>"));
    ASSERT_NE (marked, nullptr);
    EXPECT_EQ (marked->getAllSubText(), "after a byte-order mark");

    // The length is given because the string is full of NULs: 2 bytes of byte-order mark and 8
    // characters of 2 bytes make 18.
    const std::string utf16 ("\xff\xfe<\0a\0>\0\xe9\0<\0/\0a\0>\0", 18);
    const auto wide = XmlReader::parse (bytesOf (utf16));
    ASSERT_NE (wide, nullptr);
    EXPECT_EQ (wide->getAllSubText(), juce::String::fromUTF8 ("\xc3\xa9"));

    // A juce::String is already decoded, so the encoding it declares no longer applies. Following
    // it would turn the two UTF-8 bytes of the last letter into two characters.
    const auto text = XmlReader::parse (juce::String::fromUTF8 ("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                                                                "<a>caf\xc3\xa9</a>"));
    ASSERT_NE (text, nullptr);
    EXPECT_EQ (text->getAllSubText(), juce::String::fromUTF8 ("caf\xc3\xa9"));
}

TEST (XmlReader, ReadsFilesAndSaysWhyOneCannotBeRead)
{
    // This only picks a name and creates no file, so the first parse meets a missing file.
    const juce::TemporaryFile temporary;
    const auto file = temporary.getFile();
    juce::String error;

    EXPECT_EQ (XmlReader::parse (file, &error), nullptr);
    EXPECT_TRUE (error.contains (file.getFullPathName())) << error;

    const auto endlessLoop = JuceXmlBreakers::endlessLoop();
    ASSERT_TRUE (file.replaceWithData (endlessLoop.getData(), endlessLoop.getSize()));
    // The same error string is passed again, so the new reason has to replace the one about the
    // missing file.
    EXPECT_EQ (XmlReader::parse (file, &error), nullptr);
    EXPECT_TRUE (error.contains ("processing instruction")) << error;

    ASSERT_TRUE (file.replaceWithText ("<a b=\"c\"/>"));
    const auto root = XmlReader::parse (file, &error);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getStringAttribute ("b"), "c");

    // A directory exists but has no content to read, and must give a reason as well.
    EXPECT_EQ (XmlReader::parse (file.getParentDirectory(), &error), nullptr);
    EXPECT_TRUE (error.isNotEmpty());
}

TEST (XmlReader, LargeDocumentsAreReadWhole)
{
    // Shapes that cost quadratic time when each child, attribute or text piece is added by a
    // search through what came before; a reader that did so would not finish here.
    constexpr int count = 200000;

    const auto siblings = XmlReader::parse (bytesOf ("<r>" + repeated ("<c a=\"1\" b=\"2\"/>", count) + "</r>"));
    ASSERT_NE (siblings, nullptr);
    EXPECT_EQ (siblings->getNumChildElements(), count);
    EXPECT_EQ (siblings->getChildElement (count - 1)->getStringAttribute ("b"), "2");

    // Each piece adds three characters, "ab" and the ampersand, so the text is 600000 long. The
    // entity and the empty comment break it into many runs that have to end up joined.
    const auto text = XmlReader::parse (bytesOf ("<r>" + repeated ("ab&amp;<!---->", count) + "</r>"));
    ASSERT_NE (text, nullptr);
    EXPECT_EQ (text->getAllSubText().length(), 3 * count);

    // One attribute value of 1.6 million characters tests the length of a single value where the
    // documents above test the number of parts.
    const auto longAttribute = XmlReader::parse (bytesOf ("<r a=\"" + repeated ("x", 8 * count) + "\"/>"));
    ASSERT_NE (longAttribute, nullptr);
    EXPECT_EQ (longAttribute->getStringAttribute ("a").length(), 8 * count);
}
