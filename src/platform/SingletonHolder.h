#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/**
    The holder of one process-wide service.

    getInstance() creates the instance when there is none; deleteInstance() deletes it, and only
    a later getInstance() makes a new one, so that a new service container in the same run (as
    every test that starts the program makes) starts from fresh services. While the instance's
    own constructor runs, getInstance() returns nullptr. Only the service container creates and
    deletes instances; everything else looks them up with getInstanceWithoutCreating(), which
    never brings a deleted service back.
*/
template <typename Type>
class SingletonHolder
{
public:
    SingletonHolder() = default;

    /** Returns the instance, creating it when there is none. */
    Type* getInstance()
    {
        if (auto* existing = instance.load())
            return existing;

        const juce::ScopedLock sl (lock);

        if (auto* existing = instance.load())
            return existing;

        if (creating)
            return nullptr;

        creating = true;
        auto* created = new Type();
        instance.exchange (created);
        creating = false;
        return created;
    }

    /** Returns the instance if it exists, never creating it. */
    Type* getInstanceWithoutCreating() const noexcept { return instance.load(); }

    /** Deletes the instance, if there is one. Until the next getInstance(), look-ups find none. */
    void deleteInstance()
    {
        const juce::ScopedLock sl (lock);
        delete instance.exchange (nullptr);
    }

private:
    juce::CriticalSection lock;
    std::atomic<Type*> instance { nullptr };
    bool creating = false;

    JUCE_DECLARE_NON_COPYABLE (SingletonHolder)
};

/** Gives a class its process-wide holder with getInstance(), getInstanceWithoutCreating()
    and deleteInstance(). The class needs a default constructor. */
#define KR5_DECLARE_SINGLETON(Class)                                                       \
    static SingletonHolder<Class>& singletonHolder()                                        \
    {                                                                                       \
        static SingletonHolder<Class> holder;                                               \
        return holder;                                                                      \
    }                                                                                       \
    static Class* getInstance() { return singletonHolder().getInstance(); }                 \
    static Class* getInstanceWithoutCreating() { return singletonHolder().getInstanceWithoutCreating(); } \
    static void deleteInstance() { singletonHolder().deleteInstance(); }
