// The action identifiers: one for each action of the main window's two
// lists, each named as its QAction is.

#include "editor/actionids.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

TEST(ActionIdsTest, EveryNameIsOneIdentifierAndBack)
{
    std::set<std::string_view> names;
    for (const TActionId id : AllActionIds()) {
        const std::string_view name = ActionName(id);
        ASSERT_FALSE(name.empty()) << int(id);
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(ActionIdNamed(name), id) << name;
    }
    EXPECT_EQ(int(names.size()), kActionIdCount);
    for (const std::string_view unknown : {"", "editundoaction", "EditUndoAction ", "UncheckInterruptActions"})
        EXPECT_FALSE(ActionIdNamed(unknown).has_value()) << unknown;
    EXPECT_EQ(ActionName(TActionId(kActionIdCount)), std::string_view());
}

// The main list holds 184 actions, counted by the first word of their
// names; the attribute toolbar's list 15, all named Attr...
TEST(ActionIdsTest, TheListsHoldTheMainWindowsActions)
{
    EXPECT_EQ(kMainActionCount, 186);
    EXPECT_EQ(kAttributeActionCount, 15);
    const std::map<std::string_view, int> expected = {
        {"Edit", 51},  {"Draw", 44},  {"Show", 15},  {"Get", 13},  {"Insert", 12}, {"File", 10}, {"Layer", 7},
        {"Mode", 7},   {"Set", 6},    {"Window", 6}, {"Print", 3}, {"Font", 2},    {"Help", 2},  {"other", 8},
    };
    std::map<std::string_view, int> counted;
    for (const TActionId id : AllActionIds()) {
        const std::string_view name = ActionName(id);
        EXPECT_EQ(IsAttributeAction(id), StartsWith(name, "Attr")) << name;
        if (IsAttributeAction(id))
            continue;
        std::string_view word = "other";
        for (const auto& [first, count] : expected) {
            // "SetGridAction" is a Set action, "SelectGraphBtnAction" is not.
            if (StartsWith(name, first) && name.size() > first.size() &&
                (std::isupper(static_cast<unsigned char>(name[first.size()])) ||
                 std::isdigit(static_cast<unsigned char>(name[first.size()])) || name[first.size()] == '_'))
                word = first;
        }
        ++counted[word];
    }
    EXPECT_EQ(counted, expected);
}

}  // namespace
