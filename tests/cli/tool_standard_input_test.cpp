// Without a text on the command line the program reads it from standard input, unless that is a
// terminal, where it would wait for a user who does not know it is waiting.
#include "tool_fixture.h"

#include <pty.h>

namespace brindle::cli {
namespace {

namespace fs = std::filesystem;


class ToolStandardInput : public Tool
{
protected:
    void SetUp() override
    {
        if (testing::programPath().empty())
            GTEST_SKIP() << "brindleqr not found: set BRINDLEQR";
    }
    // Runs the program with input as its standard input, its messages caught in errors.
    int runWith(int input, std::vector<std::string> args)
    {
        testing::Launch launch;
        launch.args = std::move(args);
        launch.standardInput = input;
        launch.standardError = (dir / "stderr").string();
        const int status = testing::exitStatusOf(launch);
        errors = readFile(dir / "stderr");
        return status;
    }
    std::string errors;
};

TEST_F(ToolStandardInput, APipeGivesTheText)
{
    const std::string text = "From a pipe, with a line end\n";
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], text.data(), text.size()), ssize_t(text.size()));
    close(ends[1]);
    const fs::path file = dir / "piped.png";
    EXPECT_EQ(runWith(ends[0], {"-o", file.string()}), exitWritten) << errors;
    close(ends[0]);
    EXPECT_EQ(decodePng(readFile(file)), text);
    // As --text-file - reads it.
    ASSERT_EQ(tool({"-o", (dir / "dash.png").string(), "--text-file", "-"}, text), exitWritten);
    EXPECT_EQ(readFile(dir / "dash.png"), readFile(file));
}

TEST_F(ToolStandardInput, ATerminalIsNoText)
{
    int controller = -1;
    int terminal = -1;
    ASSERT_EQ(openpty(&controller, &terminal, nullptr, nullptr, nullptr), 0);
    const fs::path file = dir / "none.png";
    EXPECT_EQ(runWith(terminal, {"-o", file.string()}), exitBadOption);
    EXPECT_EQ(errors, "brindleqr: no text given\nTry 'brindleqr --help' for more information.\n");
    EXPECT_FALSE(fs::exists(file));
    // A text given is taken whatever standard input is.
    EXPECT_EQ(runWith(terminal, {"-o", file.string(), "Typed"}), exitWritten) << errors;
    EXPECT_EQ(decodePng(readFile(file)), "Typed");
    close(terminal);
    close(controller);
}

} // namespace
} // namespace brindle::cli
