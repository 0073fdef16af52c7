#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/**
    The holder of one process-wide service.

    It creates its instance on the first getInstance() and never again in the same run: after
    deleteInstance(), or while the instance's own constructor is still running, getInstance()
    returns nullptr; only makeInstance() creates it again. Only the service container and test
    fixtures delete instances.
*/
template <typename Type>
class SingletonHolder
{
public:
    SingletonHolder() = default;

    /** Returns the instance, creating it on the first call of the run. */
    Type* getInstance()
    {
        if (auto* existing = instance.load())
            return existing;

        const juce::ScopedLock sl (lock);

        if (auto* existing = instance.load())
            return existing;

        if (createdOnce)
            return nullptr;

        createdOnce = true;

        if (creating)
            return nullptr;

        creating = true;
        auto* created = new Type();
        instance.exchange (created);
        creating = false;
        return created;
    }

    /** Returns the instance, creating it also when an earlier one was deleted: for a test
        fixture that starts the service anew. Inside the instance's own constructor it returns
        nullptr. */
    Type* makeInstance()
    {
        const juce::ScopedLock sl (lock);

        if (! creating)
            createdOnce = false;

        return getInstance();
    }

    /** Returns the instance if it exists, never creating it. */
    Type* getInstanceWithoutCreating() const noexcept { return instance.load(); }

    /** Deletes the instance, if there is one. Later calls of getInstance() return nullptr. */
    void deleteInstance()
    {
        const juce::ScopedLock sl (lock);
        createdOnce = true;
        delete instance.exchange (nullptr);
    }

private:
    juce::CriticalSection lock;
    std::atomic<Type*> instance { nullptr };
    bool createdOnce = false;
    bool creating = false;

    JUCE_DECLARE_NON_COPYABLE (SingletonHolder)
};

/** Gives a class its process-wide holder with getInstance(), makeInstance(),
    getInstanceWithoutCreating() and deleteInstance(). The class needs a default constructor. */
#define KR5_DECLARE_SINGLETON(Class)                                                       \
    static SingletonHolder<Class>& singletonHolder()                                        \
    {                                                                                       \
        static SingletonHolder<Class> holder;                                               \
        return holder;                                                                      \
    }                                                                                       \
    static Class* getInstance() { return singletonHolder().getInstance(); }                 \
    static Class* makeInstance() { return singletonHolder().makeInstance(); }               \
    static Class* getInstanceWithoutCreating() { return singletonHolder().getInstanceWithoutCreating(); } \
    static void deleteInstance() { singletonHolder().deleteInstance(); }
