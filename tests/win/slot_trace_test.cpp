// The slot trace sees what the code under test does: each read and write in order, a write of
// the value already there, and every slot of a store wider than one.
#include <gtest/gtest.h>

#include <cstring>

#include "slot_trace.h"

namespace {

// Not inlined, so the stores stay the program's own, in its order.
__attribute__((noinline)) void Touch(volatile std::int32_t* first, volatile std::int32_t* second) {
    first[7] = 1;
    first[5] = 2;
    second[9] = second[3] + 1;
    first[7] = 1;  // unchanged
}

__attribute__((noinline)) void WideStore(std::int32_t* array, const std::int32_t* values) {
    std::memcpy(array + 20, values, 16);
}

TEST(SlotTrace, RecordsEveryAccessInOrder) {
    SlotTrace trace(2);
    trace.Array(1)[3] = 41;
    const std::vector<SlotAccess> accesses = trace.Trace([&] { Touch(trace.Array(0), trace.Array(1)); });
    ASSERT_EQ(accesses.size(), 5u);
    const struct {
        std::size_t array, slot;
        bool write;
        std::vector<std::size_t> changed;
    } expected[] = {{0, 7, true, {7}}, {0, 5, true, {5}}, {1, 3, false, {}}, {1, 9, true, {9}}, {0, 7, true, {}}};
    for (std::size_t k = 0; k < accesses.size(); ++k) {
        EXPECT_EQ(accesses[k].array, expected[k].array) << k;
        EXPECT_EQ(accesses[k].slot, expected[k].slot) << k;
        EXPECT_EQ(accesses[k].write, expected[k].write) << k;
        EXPECT_EQ(accesses[k].changed, expected[k].changed) << k;
    }
    EXPECT_EQ(trace.Array(1)[9], 42);
}

TEST(SlotTrace, AWideStoreShowsEverySlotItChanged) {
    SlotTrace trace(1);
    const std::int32_t values[4] = {1, 2, 3, 4};
    const std::vector<SlotAccess> accesses = trace.Trace([&] { WideStore(trace.Array(0), values); });
    std::vector<std::size_t> changed;
    for (const SlotAccess& a : accesses) {
        EXPECT_TRUE(a.write);
        changed.insert(changed.end(), a.changed.begin(), a.changed.end());
    }
    EXPECT_EQ(changed, (std::vector<std::size_t>{20, 21, 22, 23}));
    EXPECT_EQ(trace.Array(0)[23], 4);
}

}  // namespace
