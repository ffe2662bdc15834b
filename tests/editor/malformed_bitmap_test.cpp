// Broken bitmap files chosen in the start-up dialogue: each one is refused with one of the two
// error boxes, and Yes opens the same dialog again. The files are the fuzzers' seed samples.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/controls.h"
#include "tests/editor/harness.h"
#include "tests/support/seed_samples.h"

namespace {

using tk::ScriptedDesktop;
using Kind = ScriptedDesktop::Kind;

const char* const kNotBitmap = "Not a valid bitmap image!\n\nSelect another file?";

struct View {
    const char* name;
    bool foreground;
    const char* dialog;  // first filter description of its open dialog
    const char* title;   // of its error boxes
    const char* wrongSize;
};

void PrintTo(const View& view, std::ostream* os) {
    *os << view.name;
}

// Every broken sample, and every sound one that is not an episode 5 tile sheet: none of them
// may be taken as a tile sheet of episode 5.
std::vector<seeds::Sample> refusedSamples() {
    std::vector<seeds::Sample> samples = seeds::malformedBitmaps();
    for (seeds::Sample& sample : seeds::validBitmaps()) {
        if (sample.name.rfind("sheet5-", 0) != 0) samples.push_back(std::move(sample));
    }
    return samples;
}

void writeSample(const std::string& path, const seeds::Sample& sample) {
    vtest::writeBytes(path, sample.bytes);
}

class MalformedBitmap : public ::testing::TestWithParam<View> {};

// Starts the program with an episode 5 TileInfo file and chooses each of `paths` in turn in
// the dialog of the view, answering Yes to each error box, then cancels the dialog. Checks that
// each path gave one box of the view (whose text `textOk` accepts) and the same dialog again.
void chooseEachAndGiveUp(const View& view, const std::vector<std::string>& paths,
                         const std::function<bool(const std::string&)>& textOk) {
    vtest::TempFolder dir;
    const vtest::SampleFiles files = vtest::writeSampleFiles(dir, '5');
    ScriptedDesktop desktop;
    desktop.answerBox(tk::IDOK);
    desktop.answerFile(files.tileInfo);
    if (view.foreground) desktop.answerFile(files.bg);
    for (const std::string& path : paths) {
        desktop.answerFile(path);
        desktop.answerBox(tk::IDYES);
    }
    desktop.answerFile("");

    EXPECT_EQ(vtest::runEditor(desktop), 0);
    EXPECT_FALSE(vtest::mainWindowWasShown());
    EXPECT_TRUE(desktop.allAnswersUsed());
    EXPECT_EQ(desktop.unexpected, 0);

    // Welcome, TileInfo and (for the foreground) background come first; then one dialog and one
    // box per path, and the dialog once more where the user gives up.
    const std::size_t first = view.foreground ? 3 : 2;
    ASSERT_EQ(desktop.calls.size(), first + 2 * paths.size() + 1);
    auto isDialogOfView = [&](const ScriptedDesktop::Call& call) {
        return call.kind == Kind::OpenFile && !call.filters.empty() && call.filters[0] == view.dialog;
    };
    for (std::size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        EXPECT_TRUE(isDialogOfView(desktop.calls[first + 2 * i]));
        const ScriptedDesktop::Call& box = desktop.calls[first + 2 * i + 1];
        EXPECT_EQ(box.kind, Kind::MessageBox);
        EXPECT_EQ(box.title, view.title);
        EXPECT_EQ(box.style, 0x34);
        EXPECT_TRUE(textOk(box.text)) << box.text;
    }
    EXPECT_TRUE(isDialogOfView(desktop.calls.back()));
}

TEST_P(MalformedBitmap, EachIsRefusedAndTheSameDialogOpensAgain) {
    const View& view = GetParam();
    vtest::TempFolder dir;
    std::vector<std::string> paths;
    for (const seeds::Sample& sample : refusedSamples()) {
        paths.push_back(dir.file(sample.name));
        writeSample(paths.back(), sample);
    }
    chooseEachAndGiveUp(view, paths, [&view](const std::string& text) {
        return text == kNotBitmap || text == view.wrongSize;
    });
}

// A pipe, endless devices and a folder are no bitmap: each is refused at once, not waited for
// or read without end (the alarm ends a run that hangs).
TEST_P(MalformedBitmap, NamesOfNoRegularFileAreRefusedAtOnce) {
    vtest::TempFolder dir;
    const std::string fifo = dir.file("tiles.bmp");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    ::alarm(30);
    chooseEachAndGiveUp(GetParam(), {fifo, "/dev/zero", "/dev/urandom", dir.path()},
                        [](const std::string& text) { return text == kNotBitmap; });
    ::alarm(0);
}

INSTANTIATE_TEST_SUITE_P(
    Startup, MalformedBitmap,
    ::testing::Values(View{"Background", false, "Keen 5 background tile bitmaps",
                           "Error opening background tile bitmap!",
                           "Wrong image size! Should be 288 x 1344.\n\nSelect another file?"},
                      View{"Foreground", true, "Keen 5 foreground tile bitmaps",
                           "Error opening foreground tile bitmap!",
                           "Wrong image size! Should be 576 x 2624.\n\nSelect another file?"}),
    [](const auto& info) { return std::string(info.param.name); });

// Run-length tile sheets, as some paint programs save them, open like any other.
class RunLengthSheets : public ::testing::TestWithParam<char> {};

TEST_P(RunLengthSheets, AreAccepted) {
    const char episode = GetParam();
    vtest::TempFolder dir;
    const vtest::SampleFiles files = vtest::writeSampleFiles(dir, episode);
    const std::string prefix = std::string("sheet") + episode;
    for (const seeds::Sample& sample : seeds::validBitmaps()) {
        if (sample.name == prefix + "-bg-rle8.bmp") writeSample(files.bg, sample);
        if (sample.name == prefix + "-fg-rle8.bmp") writeSample(files.fg, sample);
    }
    ScriptedDesktop desktop;
    vtest::planStart(desktop, files);

    EXPECT_EQ(vtest::runEditor(desktop), 0);
    EXPECT_TRUE(vtest::mainWindowWasShown());
    EXPECT_EQ(desktop.unexpected, 0);
}

INSTANTIATE_TEST_SUITE_P(Startup, RunLengthSheets, ::testing::Values('4', '5', '6'),
                         [](const auto& info) { return std::string("Episode") + info.param; });

}  // namespace
