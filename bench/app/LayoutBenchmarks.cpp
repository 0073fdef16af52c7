// Reads the three built-in layout documents as start-up does: each entry unpacked from the
// resource archive, parsed, checked and read into a fresh layout manager with start-up's
// vocabularies. The two halves are also measured apart: reading and checking the documents,
// and reading the parsed documents into the model.

#include "app/LayoutDocuments.h"
#include "app/ResourceArchive.h"
#include "effects/KR5EffectLayoutManager.h"
#include "effects/LayoutVocabularies.h"

#include <benchmark/benchmark.h>

namespace
{
// Reads one document, and throws with the file name and the reader's error when it is refused.
// Callers can therefore dereference the result unchecked, and no benchmark goes on to time a load
// with a document missing.
std::unique_ptr<juce::XmlElement> readChecked (ResourceArchive& archive, const juce::String& fileName)
{
    juce::String error;
    auto document = LayoutDocuments::read (archive, fileName, error);

    if (document == nullptr)
        throw std::runtime_error ((fileName + ": refused (" + error + ")").toStdString());

    return document;
}

/** The number of controls the model holds, which the benchmarks report. */
int countControls (const EffectLayoutManager& layouts)
{
    int controls = 0;

    for (int type = 1; type <= 58; ++type)
    {
        auto* record = layouts.getEditorControls (type);

        // The lookup may answer with a record whose own type is another number; skipping it counts
        // each record only under its own type.
        if (record == nullptr || record->getType() != type)
            continue;

        for (int v = 0; v < record->getNumVariants(); ++v)
        {
            auto* variant = record->getVariant (v);
            // Added once per variant, outside the page loop, so a variant with three pages does
            // not count its shared controls three times.
            controls += variant->variantControls.size();

            for (int p = 0; p < variant->getNumPages(); ++p)
            {
                auto* page = variant->getPage (p);
                controls += page->pageControls.size() + page->parameterRowControls.size() + page->mixerRowControls.size();

                for (auto* table : page->tables)
                    controls += table->controls.size();
            }
        }
    }

    return controls;
}

// Times the whole path. The archive is opened before the loop and stays out of the figure, while
// the manager is built and destroyed inside it, so every pass fills an empty model.
void loadAsStartUpDoes (benchmark::State& state)
{
    auto archive = ResourceArchive::openBuiltIn();
    int controls = 0;

    for (auto _ : state)
    {
        KR5EffectLayoutManager layouts;
        LayoutDocuments::load (layouts, [&archive] (const juce::String& fileName) { return readChecked (*archive, fileName); });
        controls = countControls (layouts);
        benchmark::DoNotOptimize (controls);
    }

    state.counters["controls"] = controls;
}

void readAndCheckDocuments (benchmark::State& state)
{
    auto archive = ResourceArchive::openBuiltIn();
    size_t bytes = 0;

    for (auto _ : state)
    {
        for (auto* fileName : LayoutDocuments::fileNames)
        {
            auto document = readChecked (*archive, fileName);
            benchmark::DoNotOptimize (document.get());
        }
    }

    // Sums the entry sizes after the timed loop, so that this extra reading costs the benchmark
    // nothing.
    for (auto* fileName : LayoutDocuments::fileNames)
        bytes += archive->readEntry (fileName).getSize();

    state.SetBytesProcessed ((int64_t) (bytes * (size_t) state.iterations()));
}

// Parses and checks the documents before the loop; the array owns the trees, and every pass reads
// the same ones into a new manager.
void readParsedDocumentsIntoTheModel (benchmark::State& state)
{
    auto archive = ResourceArchive::openBuiltIn();
    juce::OwnedArray<juce::XmlElement> documents;

    for (auto* fileName : LayoutDocuments::fileNames)
        documents.add (readChecked (*archive, fileName).release());

    for (auto _ : state)
    {
        KR5EffectLayoutManager layouts;
        // The vocabularies go in before the first document is loaded, and their cost is part of
        // each pass.
        addLayoutVocabularies (layouts);

        for (auto* document : documents)
            layouts.loadLayouts (*document);

        benchmark::DoNotOptimize (layouts.getEditorControls (10));
    }
}
} // namespace

BENCHMARK (loadAsStartUpDoes)->Unit (benchmark::kMicrosecond);
BENCHMARK (readAndCheckDocuments)->Unit (benchmark::kMicrosecond);
BENCHMARK (readParsedDocumentsIntoTheModel)->Unit (benchmark::kMicrosecond);
