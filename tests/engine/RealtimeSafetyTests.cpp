#include <gtest/gtest.h>

#include "ProcessorTestUtils.h"

// Counts every heap allocation and every mutex lock made on a thread while it is marked as the
// render thread. The hooks replace malloc and pthread_mutex_lock for the whole test program; under
// the sanitizers, which own malloc, the test is skipped. Locks of one mutex, the framework's lock of
// the processor's listeners, are counted apart: the host notification when the latency changes
// takes it, the one thing the render thread is allowed.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define LUMIDOR_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  #define LUMIDOR_COUNT_ALLOCATIONS 0
 #endif
#endif
#ifndef LUMIDOR_COUNT_ALLOCATIONS
 #define LUMIDOR_COUNT_ALLOCATIONS 1
#endif

#include <pthread.h>

#include <limits>

namespace
{
    thread_local bool isRenderThread = false;
    std::atomic<long> renderThreadAllocations { 0 };
    std::atomic<long> renderThreadLocks { 0 };

    // The listener lock's mutex, once found, and the render thread's locks of it.
    std::atomic<const void*> listenerMutex { nullptr };
    std::atomic<const void*> lastLockedMutex { nullptr };
    std::atomic<long> renderThreadListenerLocks { 0 };

    inline void noteLock (const void* mutex) noexcept
    {
        if (! isRenderThread)
            return;

        lastLockedMutex.store (mutex, std::memory_order_relaxed);
        if (mutex != nullptr && mutex == listenerMutex.load (std::memory_order_relaxed))
            renderThreadListenerLocks.fetch_add (1, std::memory_order_relaxed);
        else
            renderThreadLocks.fetch_add (1, std::memory_order_relaxed);
    }

    inline void noteAllocation() noexcept
    {
        if (isRenderThread)
            renderThreadAllocations.fetch_add (1, std::memory_order_relaxed);
    }

    struct RenderThreadScope
    {
        RenderThreadScope() { isRenderThread = true; }
        ~RenderThreadScope() { isRenderThread = false; }
    };
}

#if LUMIDOR_COUNT_ALLOCATIONS
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);

    void* malloc (size_t n) { noteAllocation(); return __libc_malloc (n); }
    void* calloc (size_t n, size_t s) { noteAllocation(); return __libc_calloc (n, s); }
    void* realloc (void* p, size_t n) { noteAllocation(); return __libc_realloc (p, n); }
    void* memalign (size_t a, size_t n) { noteAllocation(); return __libc_memalign (a, n); }
    void* aligned_alloc (size_t a, size_t n) { noteAllocation(); return __libc_memalign (a, n); }
    int posix_memalign (void** out, size_t a, size_t n)
    {
        noteAllocation();
        *out = __libc_memalign (a, n);
        return *out != nullptr ? 0 : 12;
    }
}
// operator new goes through malloc in libstdc++, so counting malloc counts it too.

// Locks: the framework's critical sections and std::mutex both come down to these.
extern "C"
{
    int realMutexLock (pthread_mutex_t*);
    int realMutexTrylock (pthread_mutex_t*);
    __asm__ (".symver realMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");
    __asm__ (".symver realMutexTrylock, __pthread_mutex_trylock@GLIBC_2.2.5");

    int pthread_mutex_lock (pthread_mutex_t* m) { noteLock (m); return realMutexLock (m); }
    int pthread_mutex_trylock (pthread_mutex_t* m) { noteLock (m); return realMutexTrylock (m); }
}
#endif

namespace
{
    /** A host's listener, attached as the LV2 and VST3 wrappers attach theirs: it counts the
        latency changes it is told of and does nothing else. */
    struct HostListener : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            if (details.latencyChanged)
                ++latencyChanges;
        }

        int latencyChanges = 0;
    };
}

TEST (RealtimeSafety, ProcessBlockNeitherAllocatesNorLocks)
{
#if ! LUMIDOR_COUNT_ALLOCATIONS
    GTEST_SKIP() << "allocation counting is off under the sanitizers";
#else
    for (bool stereo : { true, false })
    {
        SCOPED_TRACE (stereo ? "stereo" : "mono");
        ProcessorHarness h;
        auto& p = *h.processor;
        HostListener host;
        p.addListener (&host);

        // The mutex the host notification takes: the one lock of a call that notifies the listener.
        renderThreadLocks = 0;
        {
            RenderThreadScope scope;
            p.updateHostDisplay();
        }
        ASSERT_EQ (renderThreadLocks.load(), 1) << "one listener, one lock of the listener list";
        listenerMutex = lastLockedMutex.load();

        h.setStereo (stereo);
        h.set ("knob5", 60.0f);
        h.set ("filter power", 1.0f);
        h.set ("knob7", 30.0f);
        h.prepare (48000.0, 512);

        const int channels = p.getTotalNumOutputChannels();
        juce::AudioBuffer<float> buffer (channels, 512);
        juce::MidiBuffer midi;

        long total = 0, locks = 0, notifications = 0, listenerLocksOutsideNotifications = 0;
        auto render = [&] (int numSamples, bool withBadSample)
        {
            buffer.setSize (channels, numSamples, false, false, true);
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < numSamples; ++i)
                    buffer.setSample (ch, i, 0.7f * std::sin (0.02f * static_cast<float> (i + ch)));
            if (withBadSample && numSamples > 0)
                buffer.setSample (0, numSamples / 2, std::numeric_limits<float>::quiet_NaN());

            renderThreadAllocations = 0;
            renderThreadLocks = 0;
            renderThreadListenerLocks = 0;
            const int latencyChangesBefore = host.latencyChanges;
            {
                RenderThreadScope scope;
                p.processBlock (buffer, midi);
            }
            const int notified = host.latencyChanges - latencyChangesBefore;
            total += renderThreadAllocations.load();
            locks += renderThreadLocks.load();
            notifications += notified;
            // Each notification locks the listener list once per listener; nothing else may.
            listenerLocksOutsideNotifications += renderThreadListenerLocks.load() - notified;
        };

        // Every factor, switched while playing, with parameters swept between blocks, odd block
        // sizes, empty blocks, bypass on and off, and now and then an input sample that is no number.
        const int blockSizes[] = { 512, 1, 37, 0, 511, 256 };
        int step = 0;
        for (int os : { 0, 1, 2, 3, 1, 3, 0, 2 })
        {
            h.set ("os", static_cast<float> (os));
            for (int b = 0; b < 6; ++b, ++step)
            {
                h.set ("knob6", static_cast<float> (step % 31));
                h.set ("knob9", static_cast<float> ((step * 7) % 48 - 24));
                h.set ("knob3", 20.0f + static_cast<float> ((step * 13) % 180));
                h.set ("knob4", static_cast<float> (step % 10) / 10.0f);
                h.set ("knob5", step % 3 == 0 ? 20.0f : 30.0f + static_cast<float> (step));
                h.set ("comp power", static_cast<float> (step % 2));
                h.set ("drive power", static_cast<float> ((step / 2) % 2));
                h.set ("knob7", static_cast<float> ((step * 11) % 101));
                p.bypassed = (step % 7 == 3);
                render (blockSizes[b], step % 5 == 2);
            }
        }
        p.bypassed = false;
        p.removeListener (&host);
        listenerMutex = nullptr;

        EXPECT_EQ (total, 0) << "heap allocations on the render thread";
        EXPECT_EQ (locks, 0) << "locks taken on the render thread";
        EXPECT_EQ (listenerLocksOutsideNotifications, 0) << "the listener lock taken other than to notify the host";
        EXPECT_EQ (notifications, 6) << "the host is told of each latency change (0, 3, 4, 4, 3, 4, 0, 4 samples)";
    }
#endif
}

TEST (RealtimeSafety, HooksSeeAllocationsAndLocks)
{
#if ! LUMIDOR_COUNT_ALLOCATIONS
    GTEST_SKIP();
#else
    renderThreadAllocations = 0;
    renderThreadLocks = 0;
    {
        RenderThreadScope scope;
        juce::AudioBuffer<float> b (2, 1000);
        static std::vector<int>* volatile sink = nullptr;
        sink = new std::vector<int> (1000);
        delete sink;
        const juce::CriticalSection section;
        const juce::ScopedLock lock (section);
    }
    EXPECT_GE (renderThreadAllocations.load(), 2) << "the counter must notice ordinary allocations";
    EXPECT_GE (renderThreadLocks.load(), 1) << "the counter must notice a critical section";
#endif
}
