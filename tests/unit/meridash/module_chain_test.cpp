#include <gtest/gtest.h>

#include "fake_modules.h"
#include "module_chain.h"

namespace {

using fake_modules::calls;
using fake_modules::elapseResults;
using Calls = std::vector<std::string>;

class ModuleChainTest : public ::testing::Test {
protected:
    void SetUp() override { fake_modules::Reset(); }

    Handles Frame(std::int32_t time) {
        VehicleState state{};
        state.simulationTime = time;
        calls.clear();
        return ElapseModules(modules, chain, driver, state, panel, sound);
    }

    std::vector<DetailModule> modules;
    ModuleChain chain;
    DriverHandles driver;
    std::int32_t panel[4]{};
    std::int32_t sound[4]{};
};

TEST_F(ModuleChainTest, WithoutModulesTheKeptHandlesReturnAndTheFirstFrameWaits) {
    chain.chainedHandles = {3, 1, 1, 7};
    const Handles h = Frame(10);
    EXPECT_EQ(h.brake, 3);
    EXPECT_EQ(h.auxCommand, 7);
    EXPECT_TRUE(chain.firstElapse);

    // The first frame that finds modules is still the first frame.
    modules = {fake_modules::Make<0>()};
    driver = {0, 0, 0};
    Frame(20);
    EXPECT_EQ(calls, (Calls{"A SetPower 0", "A SetBrake 0", "A SetReverser 0", "A Elapse 20"}));
    EXPECT_FALSE(chain.firstElapse);
}

TEST_F(ModuleChainTest, FirstFrameGivesEveryModuleTheDriverThenOnlyChangedValuesFlow) {
    modules = {fake_modules::Make<0>(), fake_modules::Make<1>()};
    driver = {2, 0, 1};
    elapseResults[0] = {0, 2, 1, 0};
    elapseResults[1] = {5, 6, 7, 8};
    Handles h = Frame(1);
    EXPECT_EQ(calls, (Calls{"A SetPower 2", "A SetBrake 0", "A SetReverser 1", "A Elapse 1", "B SetPower 2",
                            "B SetBrake 0", "B SetReverser 1", "B Elapse 1"}));
    EXPECT_EQ(h.brake, 5);
    EXPECT_EQ(h.power, 6);
    EXPECT_EQ(h.reverser, 7);
    EXPECT_EQ(h.auxCommand, 8);

    // A now returns brake 4: B alone gets a handle call; auxCommand is never handed on.
    elapseResults[0] = {4, 2, 1, 9};
    Frame(2);
    EXPECT_EQ(calls, (Calls{"A Elapse 2", "B SetBrake 4", "B Elapse 2"}));

    // The driver moves power and reverser: A gets them in the order power, brake, reverser.
    driver = {3, 4, -1};
    Frame(3);
    EXPECT_EQ(calls, (Calls{"A SetPower 3", "A SetBrake 4", "A SetReverser -1", "A Elapse 3", "B Elapse 3"}));
}

TEST_F(ModuleChainTest, AModuleWithoutElapseLeavesTheChainAsItWas) {
    // Two modules, the first without Elapse: the second is fed its own previous result.
    modules = {fake_modules::Make<0>(), fake_modules::Make<1>()};
    modules[0].Elapse = nullptr;
    driver = {1, 0, 1};
    elapseResults[1] = {2, 3, 4, 0};
    Frame(1);
    Frame(2);
    EXPECT_EQ(calls, (Calls{"B SetPower 3", "B SetBrake 2", "B SetReverser 4", "B Elapse 2"}));

    // Three modules, the middle one without Elapse: the third gets the first one's result.
    fake_modules::Reset();
    modules = {fake_modules::Make<0>(), fake_modules::Make<1>(), fake_modules::Make<2>()};
    modules[1].Elapse = nullptr;
    chain = ModuleChain{};
    driver = {0, 0, 0};
    Frame(1);
    elapseResults[0] = {1, 2, 3, 0};
    elapseResults[2] = {9, 9, 9, 0};
    const Handles h = Frame(2);
    EXPECT_EQ(calls, (Calls{"A Elapse 2", "B SetPower 2", "B SetBrake 1", "B SetReverser 3", "C SetPower 2",
                            "C SetBrake 1", "C SetReverser 3", "C Elapse 2"}));
    EXPECT_EQ(h.brake, 9);
}

TEST_F(ModuleChainTest, MissingHandleEntriesStillTakeTheirLastValue) {
    modules = {fake_modules::Make<0>()};
    modules[0].SetBrake = nullptr;
    driver = {0, 0, 0};
    Frame(1);
    driver.brake = 5;
    Frame(2);
    EXPECT_EQ(modules[0].lastBrake, 5);
    modules[0].SetBrake = &fake_modules::SetBrake<0>;
    Frame(3);
    EXPECT_EQ(calls, (Calls{"A Elapse 3"}));  // 5 was already handed on, as far as the chain knows
}

TEST_F(ModuleChainTest, AfterAReloadOnlyValuesOtherThanZeroReachTheFreshRecords) {
    modules = {fake_modules::Make<0>(), fake_modules::Make<1>()};
    driver = {2, 0, 1};
    elapseResults[0] = {4, 2, 1, 0};
    elapseResults[1] = {6, 5, 0, 0};
    Frame(1);
    // Dispose and Load again: fresh records and the chained handles back at zero, while the first
    // frame stays done. Without an Elapse in front of it, B starts from those zero handles.
    ClearChainedHandles(chain);
    modules = {fake_modules::Make<0>(), fake_modules::Make<1>()};
    modules[0].Elapse = nullptr;
    Frame(2);
    EXPECT_EQ(calls, (Calls{"A SetPower 2", "A SetReverser 1", "B Elapse 2"}));
}

}  // namespace
