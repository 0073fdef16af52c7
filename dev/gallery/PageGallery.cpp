#include "PageGallery.h"

#include "device/Ded3DeviceManager.h"
#include "device/DeviceManagerThread.h"
#include "effects/factory/ControlManager.h"
#include "effects/EditorControls.h"
#include "effects/EffectPage.h"
#include "effects/EffectVariant.h"
#include "effects/KR5EffectLayoutManager.h"
#include "effects/KR5EffectManager.h"
#include "controls/PelvoxControl.h"
#include "effects/LayoutVocabularies.h"
#include "effects/factory/PageLayoutReader.h"
#include "shell/Ded3GlobalConfiguration.h"
#include "shell/SettingsStorage.h"
#include "simulator/SimulatedDefinitions.h"
#include "skin/KR5ImageDepot.h"

#include <KR5Resources.h>

namespace
{
/** A device manager that runs no jobs: the pages only ask it for channels and the scene. */
class PageDeviceManager final : public Ded3DeviceManager
{
public:
    explicit PageDeviceManager (Ded3GlobalConfiguration& config) : Ded3DeviceManager (&config) {}

    std::unique_ptr<DeviceManagerThread> createWorkerThread (const juce::String&) override { return nullptr; }
};

/** The services a page needs, built once over the skin the gallery loaded. */
struct PageServices
{
    explicit PageServices (const SkinManager& skin)
        : factory ({ const_cast<SkinManager*> (&skin), &effects, &layouts, &settings, &devices, &depot })
    {
        factory.loadControlStyles (&skin);
        addLayoutVocabularies (layouts);

        juce::ZipFile archive (new juce::MemoryInputStream (KR5Resources::resources_zip,
                                                            (size_t) KR5Resources::resources_zipSize, false),
                               true);

        for (auto* name : { "__block_layout.xml", "__amp_layout.xml", "__amp_layout_v06p00.xml" })
            if (auto* entry = archive.getEntry (name))
                if (std::unique_ptr<juce::InputStream> stream { archive.createStreamForEntry (*entry) })
                    if (auto document = juce::parseXML (stream->readEntireStreamAsString()))
                        layouts.loadLayouts (*document);

        if (auto* root = skin.getSkinXml())
            readPageLayouts (skin, *root, layouts);
    }

    /** Asks the simulated KR5 for the parameter's definition and value names, once. */
    void learnDefinition (int effectId, int paramId)
    {
        if (effects.getParamDefinition (effectId, paramId) != nullptr)
            return;

        ParamMessage request;
        request.kind = paramKindDefinition;
        request.a = (juce::uint16) effectId;
        request.b = (juce::uint16) paramId;
        ParamMessage reply = request;
        SimulatedDefinitions::answer (request, reply);

        if (reply.status != 0 || ! effects.storeParamDefinition (effectId, paramId, juce::MemoryBlock (reply.data, (size_t) reply.length)))
            return;

        const auto definition = effects.getParamDefinition (effectId, paramId);
        const auto properties = definition->getProperties();

        if (! properties.hasNamedValues())
            return;

        for (auto v = (int) properties.minimum; v <= (int) properties.maximum; ++v)
        {
            request.kind = paramKindValueName;
            request.value = (juce::uint32) v;
            ParamMessage name = request;
            SimulatedDefinitions::answer (request, name);

            if (name.status == 0)
                effects.addParamValueName (effectId, paramId, juce::String::fromUTF8 ((const char*) name.data, name.length));
        }
    }

    KR5EffectManager effects;
    KR5EffectLayoutManager layouts;
    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    PageDeviceManager devices { settings };
    KR5ImageDepot depot;
    KR5ControlManager factory;
};

PageServices& servicesFor (const SkinManager& skin)
{
    static PageServices services (skin);
    return services;
}

/** One editor page with its controls, on the block editor's panel colour. */
class PageView final : public juce::Component
{
public:
    PageView (PageServices& services, int effectId, int selectorValue, int major, int minor, int pageIndex)
    {
        setSize (1100, 330);
        auto* variant = services.layouts.selectVariantForEffect ((juce::uint16) effectId, selectorValue, major, minor);
        auto* page = variant != nullptr ? variant->getPage (pageIndex) : nullptr;

        if (page == nullptr)
            return;

        const auto* layout = services.layouts.findPageLayout (page->layoutId);
        int shown = 0;

        auto add = [&] (const EditorControl& item, bool mixer)
        {
            if (! item.appliesToFirmware (major, minor))
                return;

            const auto itemEffect = item.effectId.value_or ((juce::uint16) effectId);
            services.learnDefinition (itemEffect, item.parameterId.value_or (0));

            if (item.parameterId.has_value())
                for (int offset = 0; offset < 256; offset += 64)
                    services.learnDefinition (itemEffect, *item.parameterId + offset);

            auto control = services.factory.createControl (effectId, item, layout, mixer, nullptr);

            if (control == nullptr)
                return;

            // Values spread over the range, so that knobs and sliders do not all stand at zero;
            // drop-downs stay on their first item.
            if (dynamic_cast<QELPaintedDropDown*> (control.get()) == nullptr)
            {
                const auto position = (juce::uint16) ((++shown * 37) % 128);
                control->showDeviceValue (position, position, juce::String (position * 10 / 127));
            }
            // The microphones somewhere in front of their speakers.
            if (auto* pelvox = dynamic_cast<PelvoxControl*> (control.get()))
            {
                pelvox->setParamValue (pelvox->getParamId(), 0.3f);
                pelvox->setParamValue (pelvox->getSecondaryParamId(), 0.6f);
            }

            addAndMakeVisible (Ded3ControlManager::asComponent (control.get()));
            controls.push_back (std::move (control));
        };

        for (auto* item : page->pageControls)
            add (*item, false);

        for (auto* item : page->parameterRowControls)
            add (*item, false);

        for (auto* table : page->tables)
            for (auto* item : table->controls)
                add (*item, false);

        for (auto* item : page->mixerRowControls)
            add (*item, true);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff2e3034)); }

private:
    std::vector<std::unique_ptr<QELEffectParam>> controls;
};

GalleryEntry page (const juce::String& name, int effectId, int selectorValue, int major, int minor, int pageIndex = 0)
{
    return { {}, name, { "default" },
             [=] (const SkinManager& skin, const juce::XmlElement&, const juce::String&) -> std::unique_ptr<juce::Component>
             {
                 return std::make_unique<PageView> (servicesFor (skin), effectId, selectorValue, major, minor, pageIndex);
             },
             "<Widget/>" };
}
} // namespace

std::vector<GalleryEntry> makePageEntries()
{
    return {
        page ("pageAmp510", 58, 8, 5, 10),
        page ("pageAmp600", 58, 8, 6, 0),
        page ("pageReverb", 66, 0, 6, 0),
        page ("pageCab", 62, 0, 6, 0),
        page ("pageCabDynamic", 62, 0, 6, 0, 1),
        page ("pageSceneMidi", 190, 0, 6, 0),
    };
}
