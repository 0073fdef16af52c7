#pragma once

#include "skin/FieldProperties.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELLedComponent.h"
#include "widgets/QELMeter.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/ZibFxReadout.h"

#include <array>
#include <memory>

/**
    The control bar's widgets and painted decoration, read from the skin section
    "ControlUnitSkin". Each widget is null when the skin lacks it. The bar owns them and shows
    them as its children.
*/
struct ControlUnitWidgets
{
    static constexpr int numScenes = 8;

    std::unique_ptr<juce::Drawable> background;
    std::unique_ptr<juce::Drawable> connectedImage, disconnectedImage, infoImage;
    std::unique_ptr<QELLabelComponent> labelLogo;
    std::unique_ptr<QELDrawableButton> btnLogo;

    std::unique_ptr<QELPaintedButton> btnTuner, btnTap, btnSnapshot, btnSave, btnControllers, btnQuickBuild,
        btnBlockInfo, btnSetup, btnPerform, btnPerPresetKw, btnSetlists, btnKwMasking, btnFootControl,
        btnSceneManager, btnCpuInfo;
    std::array<std::unique_ptr<QELPaintedButton>, numScenes> btnScene;
    std::unique_ptr<QELDrawableButton> btnPresetUp, btnPresetDown, btnSceneUp, btnSceneDown, btnPresetPicker,
        btnScenePicker;

    std::unique_ptr<QELLabelComponent> labelCpu, labelCpuWarning, labelCpuOverload, labelConnectedStatus,
        labelConnectedDevice, labelSceneSelect, labelSnapshotArrow, labelEdited, labelInfoAmp1, labelInfoAmp2;
    std::unique_ptr<ZibFxReadout> editPresetNumber, editPresetName, editSceneNumber, editSceneName, editTempo;
    std::unique_ptr<QELLedComponent> ledSave, ledTempo;
    std::unique_ptr<QELMeter> meterCpu;

    ShapeProperties slotSceneButton, slotSnapshot, slotSave, slotDivider;
    FieldProperties fieldPreset, fieldScene, fieldInfo;

    /** The fifteen painted buttons of the bar, in the order of its enabling list. */
    std::array<QELPaintedButton*, 15> getToolButtons() const
    {
        return { btnTuner.get(),   btnTap.get(),         btnSave.get(),         btnSnapshot.get(),    btnControllers.get(),
                 btnQuickBuild.get(), btnBlockInfo.get(), btnSetup.get(),        btnPerform.get(),     btnSceneManager.get(),
                 btnKwMasking.get(), btnFootControl.get(), btnPerPresetKw.get(), btnSetlists.get(),    btnCpuInfo.get() };
    }

    /** The six drawable buttons that step and pick presets and scenes. */
    std::array<QELDrawableButton*, 6> getStepButtons() const
    {
        return { btnPresetPicker.get(), btnScenePicker.get(), btnPresetUp.get(),
                 btnPresetDown.get(),   btnSceneUp.get(),     btnSceneDown.get() };
    }

    /** The five text entries. */
    std::array<ZibFxReadout*, 5> getEntries() const
    {
        return { editPresetNumber.get(), editPresetName.get(), editSceneNumber.get(), editSceneName.get(),
                 editTempo.get() };
    }
};
