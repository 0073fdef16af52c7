#pragma once

#include "widgets/QELLabelComponent.h"

/** A skinned label that reports every click but a right one as ParamChangeKind::click: the menu arrows and
    the modifier and header labels of the editor pages. */
class ClickableLabel : public QELLabelComponent
{
public:
    ClickableLabel() = default;

    /** A label of the style. */
    static std::unique_ptr<ClickableLabel> create (const LabelStyle& style);

    void mouseDown (const juce::MouseEvent& event) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickableLabel)
};
