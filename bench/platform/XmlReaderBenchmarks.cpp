// Reading time of the XML reader over documents of growing size and of shapes that would cost
// quadratic time if any step searched what was read before it. The complexity fit that Google
// Benchmark prints after each family should be linear (N), and the MB/s the same at every size.

#include "platform/XmlReader.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
std::string repeatedUpTo (const std::string& head, const std::string& piece, const std::string& tail, size_t bytes)
{
    std::string document = head;
    document.reserve (bytes + tail.size());

    while (document.size() + piece.size() + tail.size() <= bytes)
        document += piece;

    return document + tail;
}

/** One root with many small children, each with a few attributes: a settings file's shape. */
std::string manySiblings (size_t bytes)
{
    return repeatedUpTo ("<PROPERTIES>", "<VALUE name=\"KEY\" val=\"some value &amp; more\"/>", "</PROPERTIES>", bytes);
}

/** One text run broken by entities and comments, which all join into one text element. */
std::string longText (size_t bytes)
{
    return repeatedUpTo ("<a>", "text &lt; more<!-- c --> ", "</a>", bytes);
}

/** Elements with the most attributes the reader takes. */
std::string wideElements (size_t bytes)
{
    std::string element = "<e";

    for (int i = 0; i < XmlReader::maximumAttributes; ++i)
        element += " a" + std::to_string (i) + "=\"v\"";

    return repeatedUpTo ("<r>", element + "/>", "</r>", bytes);
}

/** Chains of elements nested as deep as the reader takes. */
std::string deepChains (size_t bytes)
{
    std::string chain;

    for (int i = 0; i < XmlReader::maximumDepth - 1; ++i)
        chain += "<d>";

    for (int i = 0; i < XmlReader::maximumDepth - 1; ++i)
        chain += "</d>";

    return repeatedUpTo ("<r>", chain, "</r>", bytes);
}

/** One attribute value as long as the document. */
std::string longAttribute (size_t bytes)
{
    return repeatedUpTo ("<a v=\"", "0123456789abcdef", "\"/>", bytes);
}

template <std::string (*makeDocument) (size_t)>
void readDocument (benchmark::State& state)
{
    const auto document = makeDocument ((size_t) state.range (0));

    for (auto _ : state)
    {
        auto root = XmlReader::parse (document.data(), document.size());

        if (root == nullptr)
            state.SkipWithError ("the document was refused");

        benchmark::DoNotOptimize (root.get());
    }

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) document.size());
    state.SetComplexityN ((int64_t) document.size());
}

/** JUCE's own parser over the same settings-shaped document, for comparison. */
void readSiblingsWithJuce (benchmark::State& state)
{
    const auto document = juce::String (manySiblings ((size_t) state.range (0)));

    for (auto _ : state)
        benchmark::DoNotOptimize (juce::parseXML (document).get());

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) document.getNumBytesAsUTF8());
    state.SetComplexityN ((int64_t) document.getNumBytesAsUTF8());
}

constexpr int64_t smallest = 1 << 20;
constexpr int64_t largest = 16 << 20;
} // namespace

#define KR5_XML_SIZES RangeMultiplier (4)->Range (smallest, largest)->Unit (benchmark::kMillisecond)->Complexity()

BENCHMARK (readDocument<manySiblings>)->KR5_XML_SIZES;
BENCHMARK (readDocument<longText>)->KR5_XML_SIZES;
BENCHMARK (readDocument<wideElements>)->KR5_XML_SIZES;
BENCHMARK (readDocument<deepChains>)->KR5_XML_SIZES;
BENCHMARK (readDocument<longAttribute>)->KR5_XML_SIZES;
BENCHMARK (readSiblingsWithJuce)->KR5_XML_SIZES;
