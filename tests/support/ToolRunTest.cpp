// The tests' way of running a child program: its output is read within the time given, whatever
// the child leaves behind holding the pipe, and a child that does not end is stopped.

#include <gtest/gtest.h>

#include "tests/support/ToolRun.h"

TEST (ToolRun, AChildThatLeavesAHelperHoldingItsOutputIsReadOnceItEnds)
{
    // Waiting for the helper (600 s) would reach the limit, and the run would say it was stopped.
    const auto run = runCommand ({ "sh", "-c", "sleep 600 & echo done; exit 3" }, 120000);
    EXPECT_EQ (run.exitCode, 3);
    EXPECT_EQ (run.output.trim(), "done");
}

TEST (ToolRun, AChildThatDoesNotEndIsStoppedAtTheLimitAndSaysSo)
{
    const auto run = runCommand ({ "sh", "-c", "echo begun; exec sleep 600" }, 300);
    EXPECT_NE (run.exitCode, 0);
    EXPECT_TRUE (run.output.startsWith ("begun")) << run.output;
    EXPECT_TRUE (run.output.contains ("stopped after")) << run.output;
}

TEST (ToolRun, AProgramThatCannotBeStartedGivesNoRun)
{
    const auto run = runCommand ({ "/nonexistent/program" });
    EXPECT_EQ (run.exitCode, -1);
}
