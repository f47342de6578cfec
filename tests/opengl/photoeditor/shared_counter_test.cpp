/*
 * Checks the reference counter alone, from one thread and from several, and then the ref_ptr
 * handles. Releasing only reports whether the last share is gone; destroying the counter is a
 * separate step, while a handle deletes its object by itself.
 */
#include "opengl/photoeditor/ref_ptr.h"
#include "opengl/photoeditor/shared_counter.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(SharedCounter, ReleaseAnswersTrueOnlyForTheLastSharer)
{
    struct Case {
        int initial;
        bool last;
        int after;
    };
    // From 2 the count drops to 1 and from 1 to 0, which alone answers true. From 0 it goes on to
    // -1 and answers false, so the end is not reported twice.
    for (const Case& c : {Case{2, false, 1}, Case{1, true, 0}, Case{0, false, -1}}) {
        SharedCounter* counter = SharedCounter::create(c.initial);
        EXPECT_EQ(SharedCounter::release(counter), c.last) << c.initial;
        EXPECT_EQ(counter->value(), c.after) << c.initial;
        SharedCounter::destroy(counter);
    }
    SharedCounter::destroy(nullptr);
}

TEST(SharedCounter, CountsExactlyUnderConcurrentRetainsAndReleases)
{
    // The initial share stays with this thread, so no release in the loops can be the last one.
    // After 400000 pairs the final release answers true only if no step was lost.
    SharedCounter* counter = SharedCounter::create(1);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([counter] {
            for (int i = 0; i < 100000; ++i) {
                SharedCounter::retain(counter);
                EXPECT_FALSE(SharedCounter::release(counter));
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_TRUE(SharedCounter::release(counter));
    SharedCounter::destroy(counter);
}

struct Tracked {
    explicit Tracked(int* deaths) : deaths(deaths) {}
    // Virtual, because the last handle in the test below is a ref_ptr to Tracked while the object
    // is a DerivedTracked.
    virtual ~Tracked() { ++*deaths; }
    int* deaths;
};
struct DerivedTracked : Tracked {
    using Tracked::Tracked;
};

TEST(RefPtr, TheLastHandleOfAnyTypeDeletesTheObjectOnce)
{
    int deaths = 0;
    {
        ref_ptr<DerivedTracked> derived(new DerivedTracked(&deaths));
        ref_ptr<Tracked> base = derived;
        ref_ptr<Tracked> copy;
        copy = base;
        EXPECT_EQ(derived.useCount(), 3);
        derived.reset();
        base.reset();
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(copy.useCount(), 1);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(RefPtr, ASoleHandleGivesItsObjectAwayAndASharedOneRefuses)
{
    int deaths = 0;
    ref_ptr<Tracked> handle(new Tracked(&deaths));
    ref_ptr<Tracked> other = handle;
    // With two handles the call returns null and changes nothing. Once other is reset, handle
    // gives up the object without deleting it, and the unique_ptr has to.
    EXPECT_EQ(handle.releaseSole(), nullptr);
    other.reset();
    std::unique_ptr<Tracked> owned(handle.releaseSole());
    ASSERT_NE(owned, nullptr);
    EXPECT_FALSE(handle);
    EXPECT_EQ(deaths, 0);
    owned.reset();
    EXPECT_EQ(deaths, 1);
}

}  // namespace
