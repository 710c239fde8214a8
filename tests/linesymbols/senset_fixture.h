#pragma once
// Set files written by the tests into a folder of their own, and a document
// with one write layer for the generators to fill.

#include "document/pagedata.h"
#include "figures/enko.h"
#include "figures/moji.h"
#include "figures/sen.h"
#include "linesymbols/senset.h"
#include "platform/encoding.h"
#include "platform/scriptedprompter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace symboltest {

class SymbolFileTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    TPageData doc;
    ScriptedPrompter prompter;
    ScopedPrompter installedPrompter{prompter};

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_NE(doc.CreateLayer(0, "L0", true, true, true, true, false, 1.0), nullptr);
        doc.Page->writeLayer = 0;
        doc.RebuildLayerTable();
    }

    // The file of these bytes in the test's folder; its path.
    AnsiString Write(const std::string& bytes, const char* name = "set.dat")
    {
        const std::string path = folder.path().toStdString() + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // One set of the given lines as set 1 (an end line before and after).
    AnsiString WriteSet(const std::string& lines, const char* end = "999")
    {
        return Write("990\n" + lines + end + "\n");
    }

    TGLayar& Layer() { return *doc.CurrentLayer(); }
    int Count() { return Layer().GetCount(); }
    template <class T>
    std::vector<T*> All()
    {
        std::vector<T*> out;
        for (TZukei* f : Layer().children)
            if (T* t = dynamic_cast<T*>(f))
                out.push_back(t);
        return out;
    }
};

inline void ExpectLine(const TSen* line, double x1, double y1, double x2, double y2, double tol = 1e-9)
{
    ASSERT_NE(line, nullptr);
    EXPECT_NEAR(line->ends[0].x, x1, tol);
    EXPECT_NEAR(line->ends[0].y, y1, tol);
    EXPECT_NEAR(line->ends[1].x, x2, tol);
    EXPECT_NEAR(line->ends[1].y, y2, tol);
}

}  // namespace symboltest
