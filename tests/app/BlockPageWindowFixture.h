#pragma once

#include "SimulatedWindowTest.h"
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "commands/Ded3CommandTarget.h"
#include "controls/Z3BlockComponent.h"
#include "device/KR5DeviceManager.h"
#include "editor/EffectEditorContent.h"
#include "editor/EffectEditorPages.h"
#include "editor/GridUnitContent.h"
#include "effects/EffectPage.h"
#include "simulator/SimulatedKR5.h"
#include "simulator/SimulatedParameters.h"
#include "support/WidgetTesting.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELRotaryKnob.h"


/** The whole program against the simulated KR5 with its definitions read, and the helpers the
    block page window tests share. */
namespace BlockPageWindowTesting
{
using WidgetTesting::mouseEventAt;
using WidgetTesting::mouseEventIn;

/** The whole program against the simulated KR5, its definitions read, as a new user finds it. */
struct BlockPageWindowTest : public SimulatedWindowTest
{
    void SetUp() override
    {
        SimulatedWindowTest::SetUp();
        ASSERT_FALSE (HasFatalFailure());
        device->setReplyLatencyMs (0);
        prepareDevice();

        ASSERT_TRUE (tickUntil ([this]
                                {
                                    return devices->isDeviceReady() && devices->getRecords().isStatusValid()
                                           && app->getCommandTarget()->isReady() && editor->isEnabled()
                                           && devices->getRunningOperations().isEmpty();
                                }, 3000));

        ASSERT_TRUE (devices->getNames().startQueryAllParamDefinitions());
        ASSERT_TRUE (tickUntil ([this] { return ! devices->getOperations().queryAllParamDefinitions.isRunning(); }, 20000));
        ASSERT_TRUE (tickUntil ([this] { return devices->getRunningOperations().isEmpty(); }));
    }

    /** Changes the simulated KR5 before the program reads its definitions. */
    virtual void prepareDevice() {}

    /** Clicks the block on the grid, wherever the preset placed it. */
    bool clickBlock (int blockId)
    {
        auto* grid = content->getGridPanel();
        juce::Component* cell = nullptr;

        tickUntil ([&]
        {
            for (int row = 0; row < 6 && cell == nullptr; ++row)
                for (int column = 0; column < 14 && cell == nullptr; ++column)
                    if (auto* block = grid->getBlock (row, column); block != nullptr && block->getBlockId() == blockId)
                        cell = static_cast<juce::Component*> (block);

            return cell != nullptr;
        });

        if (cell == nullptr)
            return false;

        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        cell->mouseDown (mouseEventIn (*cell, left));
        cell->mouseUp (mouseEventIn (*cell, left));
        return tickUntil ([&] { return editor->getCurrentBlock() == blockId && ! editor->getPageControls().isEmpty(); });
    }

    /** Clicks the page button of that name, as the user does; false when the block has none. */
    bool clickPage (const juce::String& name)
    {
        auto& pages = editor->getPages();

        for (int slot = 0; slot < EffectEditorPages::numPageButtons; ++slot)
        {
            if (auto* page = pages.getPageOfSlot (slot); page != nullptr && page->name == name)
            {
                pressOn (*pages.getPageButton (slot));
                return tickUntil ([&] { return pages.getCurrentPage() == page && ! editor->getPageControls().isEmpty(); });
            }
        }

        return false;
    }

    /** The page control of the class bound to the parameter, null when there is none. */
    template <typename Control>
    Control* controlOf (int parameter) const
    {
        for (auto* control : editor->getPageControls())
            if (auto* found = dynamic_cast<Control*> (control); found != nullptr && control->getParamId() == parameter)
                return found;

        return nullptr;
    }

    /** Types the text on the keyboard, as the display sends it to the window. */
    void typeText (const juce::String& text)
    {
        for (auto c : text)
            pressKey (juce::KeyPress ((int) c, {}, c));
    }

    QELRotaryKnob* knobOf (int parameter) const
    {
        for (auto* control : editor->getPageControls())
            if (auto* knob = dynamic_cast<QELRotaryKnob*> (control); knob != nullptr && knob->getParamId() == parameter)
                return knob;

        return nullptr;
    }

    juce::String deviceText (int block, int parameter) const
    {
        const auto bytes = device->readParameters ([=] (const SimulatedParameters& p) { return p.getDisplayText (block, parameter); });
        return juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
    }

    float deviceNormalisedValue (int block, int parameter) const
    {
        return device->readParameters ([=] (const SimulatedParameters& p)
                                       { return p.getNormalisedValue (block, p.getBlockChannel (block), parameter); });
    }
};
} // namespace BlockPageWindowTesting
