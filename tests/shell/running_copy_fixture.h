#pragma once
// The main window as the running copy of the program: its instance channel
// listens, so that a later start (tests/shell/later_copy.h) hands the names
// it was given over to it; folder_ holds the test's files.

#include "mainwindow_fixture.h"

#include "platform/instancechannel.h"
#include "tests/common/child_process.h"

#include <QTemporaryDir>

class RunningCopyTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        ASSERT_TRUE(folder_.isValid());
        // A later start that a test runs as a child of its own plays no
        // running copy.
        if (kuvo_test::IsChildRun())
            return;
        ASSERT_TRUE(channel_.Listen());
        main_->AttachInstanceChannel(channel_);
    }

    QTemporaryDir folder_;
    TInstanceChannel channel_;
};
