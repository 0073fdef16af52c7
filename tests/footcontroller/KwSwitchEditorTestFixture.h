#pragma once

#include "effects/EffectInstanceRecord.h"
#include "footcontroller/KwSwitchEditor.h"
#include "footcontroller/SwitchEditorTestFixture.h"
#include "support/ScriptedMenuRunner.h"
#include "support/ScriptedPromptService.h"
#include "support/WidgetTesting.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/ZibFxReadout.h"

#include <set>

/** What the switch editor's tests share: the fixture and the parameters they check. */
namespace KwSwitchEditorTesting
{
constexpr int kw = KwSwitchEditor::footControllerObject;
constexpr int perPreset = KwSwitchEditor::presetSwitchObject;

/** The foot controller's parameters of layout L, switch S. */
inline int tapCategoryOf (int layout, int s) { return 12 * layout + s; }
inline int tapFunctionOf (int layout, int s) { return 108 + 12 * layout + s; }
inline int holdFunctionOf (int layout, int s) { return 1080 + 12 * layout + s; }

/** The switch editor on the KR5 device manager of the fixture, talking to the simulated KR5
    through the real engine on the manual clock, built from the built-in skin. */
class KwSwitchEditorTest : public SwitchEditorTest
{
protected:
    KwSwitchEditorTest()
        : SwitchEditorTest (kw, { 0, 972 })
    {
        settings.updatePollIntervals();
    }

    ~KwSwitchEditorTest() override
    {
        if (editor != nullptr && editor->isVisible())
            editor->closeEditor();
    }

    Z3ComponentComm& editorComm() override { return *editor; }
    void pollEditor() override { editor->pollParameters(); }

    /** Builds the product's editor (after the test chose its settings or skin) and opens it. */
    void openEditor()
    {
        editor = std::make_unique<KR5KwSwitchEditor> (Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 },
                                                      &skin, nullptr, &controls);
        editor->setHost (&host);
        parent.addAndMakeVisible (*editor);
        editor->openEditor();
        settle();
        device.clearRequestLog();
    }

    /** The (object, parameter) of every request of a kind, in order. */
    std::vector<std::pair<int, int>> requested (int kind) const
    {
        std::vector<std::pair<int, int>> ids;

        for (auto& message : received (kind))
            ids.push_back ({ message.a, message.b });

        return ids;
    }

    Z3DropDownCtrl* functionDropDown (bool tap, int slot) const
    {
        return editor->getFunctionDropDown (tap, slot);
    }

    juce::Button* button (const char* group, const juce::String& name) const
    {
        return dynamic_cast<juce::Button*> (editor->findWidget (group, name));
    }

    /** The grid positions drawn fully opaque. */
    std::set<int> activePositions() const
    {
        std::set<int> active;

        for (int p = 0; p < KwSwitchEditor::numSwitches; ++p)
            if (editor->getSwitchControl (p)->getAlpha() == 1.0f)
                active.insert (p);

        return active;
    }

    std::vector<int> numbering() const
    {
        std::vector<int> numbers;

        for (int p = 0; p < KwSwitchEditor::numSwitches; ++p)
            numbers.push_back (editor->getSwitchControl (p)->getSwitchNumber());

        return numbers;
    }

    FootswitchCtrl* controlShowing (int switchIndex) const
    {
        for (int p = 0; p < KwSwitchEditor::numSwitches; ++p)
            if (editor->getSwitchControl (p)->getSwitchNumber() == switchIndex)
                return editor->getSwitchControl (p);

        return nullptr;
    }

    std::unique_ptr<KR5KwSwitchEditor> editor;
};
} // namespace KwSwitchEditorTesting
