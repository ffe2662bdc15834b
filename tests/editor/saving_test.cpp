// Save, Save As and the quit question, driven through the running program: the buttons and
// the close box with real input, the dialogs answered by the scripted desktop, the written
// file read back byte for byte.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <string>
#include <vector>

#include "editor/controls.h"
#include "editor/panel.h"
#include "editor/startup.h"
#include "tests/editor/harness.h"
#include "tests/editor/real_boxes.h"
#include "tileinfo/tileinfo.h"

namespace {

using tk::ScriptedDesktop;
using Kind = ScriptedDesktop::Kind;

// Every plane varies with the tile, and every value is one the controls show and store back
// unchanged, so an unedited save gives the file that was read.
std::uint8_t fixtureByte(int plane, int tile) {
    switch (plane) {
        case vtest::kPlaneBgTime:
            return std::uint8_t(100 + tile * 7 % 151);
        case vtest::kPlaneBgNext:
            return tile % 5 == 0 ? 2 : 0;
        case vtest::kPlaneFgTime:
            return std::uint8_t(10 + tile % 200);
        case vtest::kPlaneFgNext:
            return tile % 3 == 0 ? 0xFF : 0;
    }
    return 0;
}

// Byte offset of plane `plane`, tile `tile` in the episode's file.
int offsetOf(char episode, int plane, int tile) {
    const vtest::EpisodeCounts c = vtest::countsOf(episode);
    return plane < 2 ? plane * c.bgTiles + tile : 2 * c.bgTiles + (plane - 2) * c.fgTiles + tile;
}

std::string asString(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// One arrow-key step on a timing bar, as the user makes it: the current tile's time changes
// and the resource counts as modified. Returns the time the bar shows now.
int stepTime(int bar) {
    const int before = tk::getScrollPos(bar);
    QTest::keyClick(vtest::widget(bar), Qt::Key_Right);
    EXPECT_NE(tk::getScrollPos(bar), before);
    return tk::getScrollPos(bar);
}

std::uint8_t editForegroundTime() {
    return std::uint8_t(stepTime(velmora::fgTimeBar));
}

void click(int id) {
    QTest::mouseClick(vtest::widget(id), Qt::LeftButton);
}

// A closed main window is destroyed, so its widget is gone.
bool mainWindowOpen() {
    QWidget* w = vtest::widget(velmora::mainWin);
    return w && w->isVisible();
}

// "" when equal, else where and how the file first differs from the expected bytes.
std::string difference(const std::string& actual, const std::vector<std::uint8_t>& expected) {
    if (actual.size() != expected.size())
        return "length " + std::to_string(actual.size()) + " instead of " + std::to_string(expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        if (std::uint8_t(actual[i]) != expected[i])
            return "byte " + std::to_string(i) + " is " + std::to_string(std::uint8_t(actual[i])) +
                   " instead of " + std::to_string(expected[i]);
    return "";
}

// Message boxes recorded after the start-up dialogue.
std::vector<ScriptedDesktop::Call> boxesSince(const ScriptedDesktop& desktop, size_t from) {
    std::vector<ScriptedDesktop::Call> boxes;
    for (size_t i = from; i < desktop.calls.size(); ++i)
        if (desktop.calls[i].kind == Kind::MessageBox) boxes.push_back(desktop.calls[i]);
    return boxes;
}

void expectSaveQuestion(const ScriptedDesktop::Call& call, const std::string& path) {
    EXPECT_EQ(call.text, "Okay to save to \"" + path + "\"?");
    EXPECT_EQ(call.title, "Saving TileInfo resource...");
    EXPECT_EQ(call.style, 0x24);
}

void expectNotice(const ScriptedDesktop::Call& call, char episode, const std::string& path) {
    EXPECT_EQ(call.text,
              std::string("TileInfo resource for Keen ") + episode + " saved to\n\"" + path + "\".");
    EXPECT_EQ(call.title, "TileInfo saved!");
    EXPECT_EQ(call.style, 0x40);
}

// The failure box names the path and, on a line of its own after it, the system's reason.
void expectFailureBox(const ScriptedDesktop::Call& call, const std::string& path) {
    EXPECT_EQ(call.title, "TileInfo not saved!");
    EXPECT_EQ(call.style, 0x30);
    const std::string quoted = "\"" + path + "\"";
    const auto at = call.text.find(quoted);
    ASSERT_NE(at, std::string::npos) << call.text;
    const std::string reason = call.text.substr(at + quoted.size());
    EXPECT_GT(reason.size(), 3u) << "no reason given: " << call.text;
}

class Saving : public ::testing::Test {
  protected:
    vtest::TempFolder dir;
    ScriptedDesktop desktop;
};

TEST_F(Saving, SaveWritesBothCurrentTilesControlsAndClearsModified) {
    const char episode = '6';
    const auto files = vtest::writeSampleFiles(dir, episode, fixtureByte);
    auto expected = vtest::tileInfoBytes(episode, fixtureByte);
    vtest::planStart(desktop, files);
    size_t start = 0;
    std::string written;

    vtest::runEditor(desktop, [&] {
        start = desktop.calls.size();
        expected[offsetOf(episode, vtest::kPlaneFgTime, 0)] = editForegroundTime();
        expected[offsetOf(episode, vtest::kPlaneBgTime, 0)] = std::uint8_t(stepTime(velmora::bgTimeBar));
        ASSERT_EQ(velmora::modified, 1);
        desktop.answerBox(tk::IDYES);
        desktop.answerBox(tk::IDOK);
        click(velmora::saveBtn);
        written = vtest::fileText(files.tileInfo);
        EXPECT_EQ(velmora::modified, 0);
        // The harness closes the window next; a question there would find no answer and refuse.
    });

    ASSERT_TRUE(vtest::mainWindowWasShown());
    EXPECT_EQ(written.size(), 23904u);
    EXPECT_EQ(difference(written, expected), "");
    const auto boxes = boxesSince(desktop, start);
    ASSERT_EQ(boxes.size(), 2u);
    expectSaveQuestion(boxes[0], files.tileInfo);
    expectNotice(boxes[1], episode, files.tileInfo);
    EXPECT_TRUE(desktop.allAnswersUsed());
    EXPECT_EQ(desktop.unexpected, 0);
}

TEST_F(Saving, SaveAsksEvenWhenUnmodifiedAndWritesOnlyOnYes) {
    const auto files = vtest::writeSampleFiles(dir, '4', fixtureByte);
    const std::string planes = asString(vtest::tileInfoBytes('4', fixtureByte));
    const std::string other(planes.size(), '\x5A');
    vtest::planStart(desktop, files);
    size_t start = 0;

    vtest::runEditor(desktop, [&] {
        start = desktop.calls.size();
        // Someone else changed the file meanwhile; only a real write brings the planes back.
        vtest::writeBytes(files.tileInfo, std::vector<std::uint8_t>(other.begin(), other.end()));
        desktop.answerBox(tk::IDNO);
        click(velmora::saveBtn);
        EXPECT_TRUE(vtest::fileText(files.tileInfo) == other) << "No wrote the file";

        desktop.answerBox(tk::IDYES);
        desktop.answerBox(tk::IDOK);
        click(velmora::saveBtn);
        EXPECT_TRUE(vtest::fileText(files.tileInfo) == planes) << "Yes did not write the planes";
        EXPECT_EQ(velmora::modified, 0);
    });

    const auto boxes = boxesSince(desktop, start);
    ASSERT_EQ(boxes.size(), 3u);
    expectSaveQuestion(boxes[0], files.tileInfo);
    expectSaveQuestion(boxes[1], files.tileInfo);
    expectNotice(boxes[2], '4', files.tileInfo);
}

TEST_F(Saving, SaveAsCancelledChangesNothing) {
    const auto files = vtest::writeSampleFiles(dir, '4', fixtureByte);
    vtest::planStart(desktop, files);
    size_t start = 0;

    vtest::runEditor(desktop, [&] {
        editForegroundTime();
        start = desktop.calls.size();
        desktop.answerFile("");
        click(velmora::saveAsBtn);
        EXPECT_EQ(velmora::tileInfoFile, files.tileInfo);
        EXPECT_EQ(velmora::modified, 1);
        desktop.answerBox(tk::IDNO);
        click(velmora::saveBtn);
        desktop.answerBox(tk::IDNO);  // the harness's close: leave without saving
    });

    ASSERT_GE(desktop.calls.size(), start + 2);
    const auto& dialog = desktop.calls[start];
    ASSERT_EQ(dialog.kind, Kind::SaveFile);
    EXPECT_EQ(dialog.owner, velmora::mainWin);
    EXPECT_EQ(dialog.defaultName, "TILEINFO.CK4");
    EXPECT_EQ(dialog.filters, (std::vector<std::string>{"TileInfo resource files", "*.TLI", "Keen 4 files",
                                                        "*.CK4", "All files", "*.*"}));
    expectSaveQuestion(desktop.calls[start + 1], files.tileInfo);
    EXPECT_EQ(dir.snapshot().size(), 3u) << "a file was written";
    EXPECT_TRUE(vtest::fileText(files.tileInfo) == asString(vtest::tileInfoBytes('4', fixtureByte)));
}

TEST_F(Saving, SaveAsMakesTheNewPathCurrentForLaterSavesAndQuitting) {
    const char episode = '5';
    const auto files = vtest::writeSampleFiles(dir, episode, fixtureByte);
    const std::string original = vtest::fileText(files.tileInfo);
    const std::string target = dir.file("LEVELS.TLI");
    auto expected = vtest::tileInfoBytes(episode, fixtureByte);
    vtest::planStart(desktop, files);
    size_t start = 0;

    vtest::runEditor(desktop, [&] {
        start = desktop.calls.size();
        desktop.answerFile(target);
        desktop.answerBox(tk::IDOK);
        click(velmora::saveAsBtn);
        EXPECT_EQ(velmora::tileInfoFile, target);
        EXPECT_EQ(difference(vtest::fileText(target), expected), "");

        desktop.answerBox(tk::IDNO);
        click(velmora::saveBtn);

        // An edit, then Yes to the quit question: written to the new path too.
        expected[offsetOf(episode, vtest::kPlaneFgTime, 0)] = editForegroundTime();
        desktop.answerBox(tk::IDYES);
        desktop.answerBox(tk::IDOK);
        vtest::widget(velmora::mainWin)->close();
        vtest::settle();
        EXPECT_FALSE(mainWindowOpen());
    });

    EXPECT_EQ(difference(vtest::fileText(target), expected), "");
    EXPECT_EQ(vtest::fileText(target).size(), 23688u);
    EXPECT_TRUE(vtest::fileText(files.tileInfo) == original) << "the first file was written";

    ASSERT_EQ(desktop.calls.size(), start + 5);
    EXPECT_EQ(desktop.calls[start].defaultName, "TILEINFO.CK5");
    EXPECT_EQ(desktop.calls[start].filters[2], "Keen 5 files");
    EXPECT_EQ(desktop.calls[start].filters[3], "*.CK5");
    expectNotice(desktop.calls[start + 1], episode, target);
    expectSaveQuestion(desktop.calls[start + 2], target);
    EXPECT_EQ(desktop.calls[start + 3].text, "Save before quitting?");
    EXPECT_EQ(desktop.calls[start + 3].title, "Quitting Velmora...");
    EXPECT_EQ(desktop.calls[start + 3].style, 0x33);
    expectNotice(desktop.calls[start + 4], episode, target);
}

TEST_F(Saving, QuitQuestionCancelKeepsTheWindowThenNoClosesWithoutWriting) {
    const auto files = vtest::writeSampleFiles(dir, '4', fixtureByte);
    const std::string original = vtest::fileText(files.tileInfo);
    vtest::planStart(desktop, files);
    size_t start = 0;

    vtest::runEditor(desktop, [&] {
        editForegroundTime();
        start = desktop.calls.size();
        desktop.answerBox(tk::IDCANCEL);
        vtest::widget(velmora::mainWin)->close();
        vtest::settle();
        EXPECT_TRUE(mainWindowOpen());
        EXPECT_EQ(velmora::modified, 1);
        desktop.answerBox(tk::IDNO);
        vtest::widget(velmora::mainWin)->close();
        vtest::settle();
        EXPECT_FALSE(mainWindowOpen());
    });

    const auto boxes = boxesSince(desktop, start);
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.text, "Save before quitting?");
        EXPECT_EQ(box.title, "Quitting Velmora...");
        EXPECT_EQ(box.style, 0x33);
    }
    EXPECT_TRUE(vtest::fileText(files.tileInfo) == original);
    EXPECT_EQ(dir.snapshot().size(), 3u);
}

// Failures that hold for every user, root included.
enum class Target { FolderRemoved, BecameAPipe, IsAFolder, UnderARegularFile };

struct FailureCase {
    const char* name;
    Target target;
    bool viaSaveAs;
    const char* reason = nullptr;  // the reason the box gives, where it is not the system's
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class FailedSave : public Saving, public ::testing::WithParamInterface<FailureCase> {};

// Each failed write shows the reason, keeps the edits unsaved and the old path current; the
// quit question's Yes then keeps the window open instead of losing the edits.
TEST_P(FailedSave, ReportsTheReasonAndKeepsEverything) {
    const FailureCase c = GetParam();
    ASSERT_TRUE(QDir(QString::fromStdString(dir.path())).mkdir("work"));
    const std::string folder = dir.file("work");
    vtest::SampleFiles files = vtest::writeSampleFiles(dir, '4', fixtureByte);
    if (c.target == Target::FolderRemoved) {
        const std::string moved = folder + "/TILEINFO.CK4";
        ASSERT_TRUE(QFile::rename(QString::fromStdString(files.tileInfo), QString::fromStdString(moved)));
        files.tileInfo = moved;
    }
    const std::string original = vtest::fileText(files.tileInfo);
    std::string target;
    switch (c.target) {
        case Target::FolderRemoved:
        case Target::BecameAPipe:
            target = files.tileInfo;
            break;
        case Target::IsAFolder:
            target = folder;
            break;
        case Target::UnderARegularFile:
            target = files.bg + "/TILEINFO.CK4";
            break;
    }
    vtest::planStart(desktop, files);
    size_t start = 0;
    auto planesAfterEdit = vtest::tileInfoBytes('4', fixtureByte);
    // The current path fails again on quitting.
    const bool pathLost = c.target == Target::FolderRemoved || c.target == Target::BecameAPipe;

    vtest::runEditor(desktop, [&] {
        planesAfterEdit[offsetOf('4', vtest::kPlaneFgTime, 0)] = editForegroundTime();
        if (c.target == Target::FolderRemoved) {
            ASSERT_TRUE(QDir(QString::fromStdString(folder)).removeRecursively());
        }
        if (c.target == Target::BecameAPipe) {
            ASSERT_TRUE(QFile::remove(QString::fromStdString(files.tileInfo)));
            ASSERT_EQ(::mkfifo(files.tileInfo.c_str(), 0644), 0);
        }
        start = desktop.calls.size();
        if (c.viaSaveAs) {
            desktop.answerFile(target);
            desktop.answerBox(tk::IDOK);
            click(velmora::saveAsBtn);
        } else {
            desktop.answerBox(tk::IDYES);
            desktop.answerBox(tk::IDOK);
            click(velmora::saveBtn);
        }
        EXPECT_EQ(velmora::modified, 1);
        EXPECT_EQ(velmora::tileInfoFile, files.tileInfo);
        EXPECT_TRUE(asString(velmora::fgTileInfo[velmora::kFgTime]) ==
                    asString(planesAfterEdit).substr(offsetOf('4', vtest::kPlaneFgTime, 0), 2916));

        // Yes to the quit question fails the same way (for a path that is lost) or writes to
        // the old path; either way nothing is lost.
        desktop.answerBox(tk::IDYES);
        desktop.answerBox(tk::IDOK);
        vtest::widget(velmora::mainWin)->close();
        vtest::settle();
        if (pathLost) {
            EXPECT_TRUE(mainWindowOpen()) << "the window closed although nothing was written";
            EXPECT_EQ(velmora::modified, 1);
            desktop.answerBox(tk::IDNO);  // the harness's close
        } else {
            EXPECT_FALSE(mainWindowOpen());
        }
    });

    ASSERT_TRUE(vtest::mainWindowWasShown());
    const auto boxes = boxesSince(desktop, start);
    ASSERT_GE(boxes.size(), 2u);
    const auto& failure = boxes[c.viaSaveAs ? 0 : 1];
    expectFailureBox(failure, target);
    if (c.reason) {
        EXPECT_EQ(failure.text,
                  "TileInfo resource for Keen 4 could not be saved to\n\"" + target + "\":\n" + c.reason);
    }
    if (!c.viaSaveAs) expectSaveQuestion(boxes[0], target);
    if (pathLost) {
        struct stat pipe {};
        if (c.target == Target::FolderRemoved) {
            EXPECT_FALSE(QFile::exists(QString::fromStdString(folder)));
        } else {
            EXPECT_TRUE(::lstat(target.c_str(), &pipe) == 0 && S_ISFIFO(pipe.st_mode));
        }
        expectFailureBox(boxes[c.viaSaveAs ? 2 : 3], target);
    } else {
        EXPECT_EQ(difference(vtest::fileText(files.tileInfo), planesAfterEdit), "");
        EXPECT_TRUE(QFileInfo(QString::fromStdString(folder)).isDir());
        EXPECT_TRUE(QFileInfo(QString::fromStdString(files.bg)).isFile());
        EXPECT_NE(original, vtest::fileText(files.tileInfo));
    }
    EXPECT_EQ(desktop.unexpected, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, FailedSave,
    ::testing::Values(FailureCase{"SaveIntoRemovedFolder", Target::FolderRemoved, false},
                      FailureCase{"SaveOntoAPipe", Target::BecameAPipe, false, "It is not a regular file."},
                      FailureCase{"SaveAsOntoAFolder", Target::IsAFolder, true},
                      FailureCase{"SaveAsUnderARegularFile", Target::UnderARegularFile, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Esc answers the real quit question with Cancel, as the box's own key: the window stays, the
// edit under the pointer stays (Esc there would revert it) and nothing is written.
TEST_F(Saving, EscAtTheQuitQuestionNeitherRevertsNorCloses) {
    const auto files = vtest::writeSampleFiles(dir, '4', fixtureByte);
    const std::string original = vtest::fileText(files.tileInfo);
    vtest::planStart(desktop, files);

    vtest::runEditor(desktop, [&] {
        const int edited = editForegroundTime();
        const tk::Point fg = tk::clientOrigin(velmora::fgGroup);
        QCursor::setPos(fg.x + 300, fg.y + 400);
        {
            vtest::RealBoxes boxes(Qt::Key_Escape, desktop);
            vtest::widget(velmora::mainWin)->close();
            vtest::settle();
            ASSERT_EQ(boxes.answered.size(), 1u);
            EXPECT_EQ(boxes.answered[0].text, "Save before quitting?");
        }
        EXPECT_TRUE(mainWindowOpen());
        EXPECT_EQ(tk::getScrollPos(velmora::fgTimeBar), edited);
        EXPECT_EQ(velmora::modified, 1);
        desktop.answerBox(tk::IDNO);
    });

    EXPECT_TRUE(vtest::fileText(files.tileInfo) == original);
}

}  // namespace
