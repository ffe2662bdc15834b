// Awkward file names through open, Save and Save As: spaces, quotes, non-ASCII letters and a
// path longer than 255 bytes. The boxes name the path exactly as it was chosen, the real Qt
// box shows it as those letters, and the bytes land in the file of that name.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/controls.h"
#include "editor/startup.h"
#include "tests/editor/harness.h"
#include "tileinfo/tileinfo.h"

namespace {

using tk::ScriptedDesktop;
using Kind = ScriptedDesktop::Kind;

struct PathCase {
    const char* name;
    std::string folder;    // below the test's temporary folder
    std::string fileName;  // of the TileInfo file; Save As writes "copy of " + it
};

void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

std::string longFolder() {
    std::string folder;
    for (int i = 0; i < 4; ++i)
        folder += "a folder name long enough that four of them pass the limit " + std::to_string(i) + "/";
    folder.pop_back();
    return folder;
}

const PathCase kCases[] = {
    {"Spaces", "Keen tiles/my  edits ", "TILE INFO.CK4"},
    {"Quotes", "it's a \"test\"", "tile'info\".ck4"},
    {"NonAscii", "Grüße – タイル", "Ωmega tïleïnfø » 4.ck4"},
    {"Long", longFolder(), "TILEINFO with a long name as well.CK4"},
};

// Values that the controls store back unchanged, so a save writes exactly the planes.
std::uint8_t fixtureByte(int plane, int tile) {
    if (plane == vtest::kPlaneBgTime || plane == vtest::kPlaneFgTime) return std::uint8_t(tile * 7 + plane);
    return 0;
}

// "" when equal, else the first byte that differs.
std::string difference(const std::string& actual, const std::vector<std::uint8_t>& expected) {
    if (actual.size() != expected.size()) return "length " + std::to_string(actual.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (std::uint8_t(actual[i]) != expected[i]) return "byte " + std::to_string(i);
    }
    return "";
}

void click(int id) {
    QTest::mouseClick(vtest::widget(id), Qt::LeftButton);
}

// Answers the next real Qt message box with No and returns its text, as the user read it.
QString answerRealBoxNo() {
    QString shown;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        shown = box->text();
        box->button(QMessageBox::No)->click();
        poll.stop();
    });
    poll.start();
    tk::setDesktop(nullptr);
    click(velmora::saveBtn);
    poll.stop();
    return shown;
}

class AwkwardPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(AwkwardPath, OpensSavesAndSavesAsUnderItsOwnName) {
    const PathCase& c = GetParam();
    vtest::TempFolder dir;
    const std::string folder = dir.path() + "/" + c.folder;
    std::filesystem::create_directories(folder);
    const std::string tileInfo = folder + "/" + c.fileName;
    const std::string copy = folder + "/copy of " + c.fileName;
    const std::string unreachable = folder + "/no such folder ü/" + c.fileName;
    ASSERT_GT(tileInfo.size() - dir.path().size(), c.name == std::string("Long") ? 255u : 0u);

    std::vector<std::uint8_t> bytes = vtest::tileInfoBytes('4', fixtureByte);
    vtest::writeBytes(tileInfo, bytes);
    const vtest::SampleFiles files{tileInfo, folder + "/back ground 'tiles' ü.bmp",
                                   folder + "/fore \"ground\" ü.bmp"};
    vtest::writeBitmap(files.bg, vtest::bgBitmapOf('4'));
    vtest::writeBitmap(files.fg, vtest::fgBitmapOf('4'));

    ScriptedDesktop desktop;
    vtest::planStart(desktop, files);
    desktop.answerBox(tk::IDYES);  // Save: to the current path?
    desktop.answerBox(tk::IDOK);   // saved
    desktop.answerFile(copy);      // Save As
    desktop.answerBox(tk::IDOK);   // saved
    desktop.answerFile(unreachable);
    desktop.answerBox(tk::IDOK);  // not saved

    const std::size_t tile = 5;  // not the current tile, so the controls do not overwrite it
    std::string openedAs, realBoxText;
    const int status = vtest::runEditor(desktop, [&] {
        openedAs = velmora::tileInfoFile;
        velmora::bgTileInfo[velmora::kBgTime][tile] ^= 0x5A;
        bytes[tile] ^= 0x5A;
        click(velmora::saveBtn);
        click(velmora::saveAsBtn);
        click(velmora::saveAsBtn);
        realBoxText = answerRealBoxNo().toStdString();
        tk::setDesktop(&desktop);
    });

    EXPECT_EQ(status, 0);
    EXPECT_EQ(openedAs, tileInfo);
    EXPECT_TRUE(desktop.allAnswersUsed());
    EXPECT_EQ(desktop.unexpected, 0);

    std::vector<std::string> boxes;
    std::string proposal;
    for (const auto& call : desktop.calls) {
        if (call.kind == Kind::SaveFile && proposal.empty()) proposal = call.defaultName;
        if (call.kind == Kind::MessageBox && call.title != "Welcome to Velmora v3.2")
            boxes.push_back(call.text);
    }
    const std::vector<std::string> expectedBoxes{
        "Okay to save to \"" + tileInfo + "\"?",
        "TileInfo resource for Keen 4 saved to\n\"" + tileInfo + "\".",
        "TileInfo resource for Keen 4 saved to\n\"" + copy + "\".",
        "TileInfo resource for Keen 4 could not be saved to\n\"" + unreachable +
            "\":\nNo such file or directory",
    };
    EXPECT_EQ(boxes, expectedBoxes);
    EXPECT_EQ(proposal, c.fileName);
    EXPECT_EQ(realBoxText, "Okay to save to \"" + copy + "\"?");

    EXPECT_EQ(difference(vtest::fileText(tileInfo), bytes), "");
    EXPECT_EQ(difference(vtest::fileText(copy), bytes), "");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(unreachable).parent_path()));
}

INSTANTIATE_TEST_SUITE_P(Paths, AwkwardPath, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
