#pragma once
// Included by one test file of each program whose tests reach the figures:
// every test of that program then runs with every layer indexed, however
// few its figures, and each look-up first checks that the layer's index
// still matches its children (TFigureIndexSettings::audit). A path that
// changes figures behind their container's back, and does not say so,
// fails the program's run with the names of the tests that met it. The
// same tests run the sharing audit (TFigureSharing): a figure that an undo
// snapshot holds too, changed in place, fails the run the same way.
// With KUVO_SHORT_RUNS set (not 0) every layer's copy for a snapshot shares
// its list in runs of a few places (figures/sharedruns.h), however short
// the list: the whole program then runs the runs' road.

#include "figures/figureindex.h"
#include "figures/sharedruns.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include <string>

namespace figure_index_audit {

inline std::string& Offenders()
{
    static std::string names;
    return names;
}

inline std::string& SharingOffenders()
{
    static std::string names;
    return names;
}

class Listener : public ::testing::EmptyTestEventListener {
    long before_ = 0;
    long sharingBefore_ = 0;
    void OnTestStart(const ::testing::TestInfo&) override
    {
        before_ = TFigureIndexSettings::mismatches;
        sharingBefore_ = TFigureSharing::violations;
    }
    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        if (TFigureIndexSettings::mismatches != before_)
            Offenders() += std::string(" ") + test.test_suite_name() + "." + test.name();
        if (TFigureSharing::violations != sharingBefore_)
            SharingOffenders() += std::string(" ") + test.test_suite_name() + "." + test.name();
    }
};

class Environment : public ::testing::Environment {
    void SetUp() override
    {
        TFigureIndexSettings::minimum = 0;
        TFigureIndexSettings::audit = true;
        TFigureSharing::audit = true;
        const char* shortRuns = std::getenv("KUVO_SHORT_RUNS");
        if (shortRuns != nullptr && *shortRuns != '\0' && std::string(shortRuns) != "0") {
            TSharedRunSettings::minimum = 8;
            TSharedRunSettings::length = 7;
            TSharedRunSettings::shortest = 3;
        }
    }
    void TearDown() override
    {
        EXPECT_TRUE(Offenders().empty()) << "a layer's index no longer matched its figures in:" << Offenders();
        EXPECT_TRUE(SharingOffenders().empty())
            << "a figure shared with an undo snapshot was changed in place in:" << SharingOffenders();
    }
};

inline const bool kInstalled = [] {
    ::testing::AddGlobalTestEnvironment(new Environment);
    ::testing::UnitTest::GetInstance()->listeners().Append(new Listener);
    return true;
}();

}  // namespace figure_index_audit
