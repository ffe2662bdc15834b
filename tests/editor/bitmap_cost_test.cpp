// What a refused tile bitmap costs the start-up dialogue: a sheet of another size is refused
// by its header before its pixels would be decoded, and nothing of it stays behind, so memory
// stays flat over any number of retries. Memory is the process's peak resident size; each
// test case runs in a process of its own.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "tests/editor/harness.h"
#include "tests/support/bmp_writer.h"

namespace {

using tk::ScriptedDesktop;

constexpr long kMiB = 1024;  // getrusage counts KiB

long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

const char* const kWrongForeground = "Wrong image size! Should be 576 x 2624.\n\nSelect another file?";

// Plans the start with episode 5 files up to the foreground dialog.
vtest::SampleFiles planUpToForeground(const vtest::TempFolder& dir, ScriptedDesktop& desktop) {
    const vtest::SampleFiles files = vtest::writeSampleFiles(dir, '5');
    desktop.answerBox(tk::IDOK);
    desktop.answerFile(files.tileInfo);
    desktop.answerFile(files.bg);
    return files;
}

// An 8192 x 8192 RLE8 sheet of a single end-of-bitmap code: 1,080 bytes that would decode to
// 256 MiB.
TEST(RefusedBitmapCost, AClaimedHugeSheetCostsItsHeaderOnly) {
    vtest::TempFolder dir;
    ScriptedDesktop desktop;
    planUpToForeground(dir, desktop);
    const std::string huge = dir.file("huge.bmp");
    const seeds::Bytes bytes = seeds::wrapPixels(8192, 8192, 8, seeds::kRle8, {0, 1});
    ASSERT_EQ(bytes.size(), 1080u);
    vtest::writeBytes(huge, bytes);
    long before = 0, after = 0;
    desktop.answerFile(huge, [&] { before = peakKiB(); });
    desktop.answerBox(tk::IDNO, [&] { after = peakKiB(); });

    EXPECT_EQ(vtest::runEditor(desktop), 0);
    EXPECT_TRUE(desktop.allAnswersUsed());
    EXPECT_EQ(desktop.calls.back().text, kWrongForeground);
    EXPECT_LT(after - before, 16 * kMiB);
}

// Twenty retries of a foreground sheet that decodes, at 576 x 4096 (9 MiB as pixels): after the
// first, the peak stays where it was; then the right sheet opens the editor.
TEST(RefusedBitmapCost, RetriesOfAWrongSheetKeepPeakMemoryFlat) {
    vtest::TempFolder dir;
    ScriptedDesktop desktop;
    const vtest::SampleFiles files = planUpToForeground(dir, desktop);
    const std::string wrong = dir.file("tall.bmp");
    vtest::writeBytes(wrong, seeds::makeBmp({576, 4096, 8, seeds::kRle8}));
    std::vector<long> peaks;
    for (int i = 0; i < 20; ++i) {
        desktop.answerFile(wrong);
        desktop.answerBox(tk::IDYES, [&] { peaks.push_back(peakKiB()); });
    }
    desktop.answerFile(files.fg);

    EXPECT_EQ(vtest::runEditor(desktop), 0);
    EXPECT_TRUE(vtest::mainWindowWasShown());
    EXPECT_TRUE(desktop.allAnswersUsed());
    int boxes = 0;
    for (const ScriptedDesktop::Call& call : desktop.calls) {
        if (call.kind != ScriptedDesktop::Kind::MessageBox || call.text.rfind("Welcome", 0) == 0) continue;
        EXPECT_EQ(call.text, kWrongForeground);
        ++boxes;
    }
    EXPECT_EQ(boxes, 20);
    ASSERT_EQ(peaks.size(), 20u);
    EXPECT_LT(peaks.back() - peaks.front(), 4 * kMiB) << "peak after the first retry " << peaks.front()
                                                      << " KiB, after the last " << peaks.back() << " KiB";
}

}  // namespace
