#pragma once

#include "QELAutoUpdate.h"
#include "QELAutoUpdateThread.h"

/** The software update of KR5-Edit: always the feed "KR5-Edit/kr5-edit.xml", product number 0. */
class KR5AutoUpdate final : public QELAutoUpdate
{
public:
    /** The program's version, which the editor checks against. */
    static constexpr int programMajor = 1, programMinor = 3, programRevision = 21;

    KR5AutoUpdate (const SkinManager* skin, int installedMajor, int installedMinor, int installedRevision,
                   juce::PropertySet* settings, const juce::String& keyText);

    /** No skin, installed version 0.0.0, no key. */
    explicit KR5AutoUpdate (juce::PropertySet* settings);

    bool getFeedName (juce::URL& feed) const override;
};

/** The background update check of KR5-Edit: it reads the feed with a bare KR5AutoUpdate. */
class KR5AutoUpdateThread final : public QELAutoUpdateThread
{
public:
    std::unique_ptr<QELAutoUpdate> createUpdateComponent (int productNumber, juce::PropertySet* settings) override;
};
