#pragma once

class MidiProcessing;
class KR5SkinManager;
class KR5ImageDepot;
class KR5EffectManager;
class KR5EffectLayoutManager;
class KR5BlockLibraryManager;
class SnapshotList;
class KR5GlobalConfiguration;
class LanguageTextFile;
class Ded3CommandTarget;
class KR5DeviceManager;
class KR5ControlManager;
class PresetTranslatorDed3;
class ExclusivePortLock;

/**
    The pointers to every long-lived service of the editor. All are null in the base; a product
    container fills them.
*/
class SingletonContainer
{
public:
    SingletonContainer() = default;
    virtual ~SingletonContainer() = default;

    MidiProcessing* midiProcessing = nullptr;
    KR5SkinManager* skinManager = nullptr;
    KR5ImageDepot* imageDepot = nullptr;
    KR5EffectManager* effectManager = nullptr;
    KR5EffectLayoutManager* effectLayoutManager = nullptr;
    KR5BlockLibraryManager* blockLibraryManager = nullptr;
    SnapshotList* snapshotList = nullptr;
    KR5GlobalConfiguration* settings = nullptr;
    LanguageTextFile* textStore = nullptr;
    Ded3CommandTarget* commandTarget = nullptr;
    KR5DeviceManager* deviceManager = nullptr;
    KR5ControlManager* controlManager = nullptr;
    PresetTranslatorDed3* presetTranslator = nullptr; ///< owned by the product container
    ExclusivePortLock* portLock = nullptr;            ///< owned by the product container

private:
    SingletonContainer (const SingletonContainer&) = delete;
    SingletonContainer& operator= (const SingletonContainer&) = delete;
};
