// The About window and Help, driven through the running program's buttons and close boxes.

#include "editor/about.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <sstream>
#include <string>
#include <vector>

#include "editor/controls.h"
#include "editor/panel.h"
#include "editor/program.h"
#include "tests/editor/harness.h"
#include "tileinfo/tileinfo.h"

namespace {

using tk::ScriptedDesktop;

// Splits on newlines; a final newline adds no empty entry, which is why the test checks the text's
// last character on its own.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Clicks the real widget behind a toolkit id, so the press goes through the program's own
// handlers.
void click(int id) {
    QTest::mouseClick(vtest::widget(id), Qt::LeftButton);
}

bool visible(int id) {
    return vtest::widget(id)->isVisible();
}

TEST(AboutText, HasElevenLinesWithTheRealToolkitAndTheHelpDocument) {
    const std::string text = velmora::aboutText();
    EXPECT_NE(text.back(), '\n');
    const auto lines = linesOf(text);
    ASSERT_EQ(lines.size(), 11u) << text;
    EXPECT_EQ(lines[0], "Velmora » TileInfo resource editor for Keens 4,5,6");
    EXPECT_EQ(lines[1], "version 3.2 » released on May 6, 2007");
    EXPECT_EQ(lines[2], "research by Oskerby » program by Brackwell");
    EXPECT_EQ(lines[3].rfind("My email » ", 0), 0u);
    EXPECT_EQ(lines[4].rfind("My webpage » ", 0), 0u);
    EXPECT_EQ(lines[5].rfind("Visit Q:V @ ", 0), 0u);
    for (int i = 3; i < 6; ++i) EXPECT_NE(lines[i].find("example.org"), std::string::npos) << lines[i];
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7], "See readme.htm before using this program.");
    EXPECT_EQ(lines[8], "");
    EXPECT_NE(lines[9].find("C++"), std::string::npos) << lines[9];
    EXPECT_NE(lines[9].find(" * Uses " + tk::toolkitName()), std::string::npos) << lines[9];
    EXPECT_NE(lines[9].find(qVersion()), std::string::npos) << "not the running toolkit: " << lines[9];
    EXPECT_NE(lines[10].find("https://isocpp.org"), std::string::npos);
}

class About : public ::testing::Test {
  protected:
    vtest::TempFolder dir;
    ScriptedDesktop desktop;
};

TEST_F(About, OpensClosesAndOpensAgainWithTheSameTexts) {
    vtest::planStart(desktop, vtest::writeSampleFiles(dir, '4'));
    // The four calls planStart scripts: the welcome box and the three file dialogs. Any dialog
    // that About opened would raise the count.
    const size_t before = 4;

    vtest::runEditor(desktop, [&] {
        ASSERT_FALSE(visible(velmora::aboutWin));
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            click(velmora::aboutBtn);
            vtest::settle();
            EXPECT_TRUE(visible(velmora::aboutWin));
            EXPECT_EQ(tk::getText(velmora::aboutTextLabel), velmora::aboutText());
            EXPECT_EQ(tk::getText(velmora::aboutLogoLabel), "Q:V");
            EXPECT_EQ(tk::getText(velmora::aboutTagLabel), "[ a quill : vellum creation ]");
            vtest::widget(velmora::aboutWin)->close();
            vtest::settle();
            EXPECT_FALSE(visible(velmora::aboutWin));
            EXPECT_TRUE(visible(velmora::mainWin));
        }
    });

    EXPECT_EQ(desktop.calls.size(), before) << "About showed a dialog of its own";
}

// The About window must capture a close of the main window: the main window stays open and no quit
// question appears until About is closed.
TEST_F(About, ClosingTheMainWindowWhileAboutIsOpenBringsAboutForward) {
    vtest::planStart(desktop, vtest::writeSampleFiles(dir, '4'));
    size_t start = 0;

    vtest::runEditor(desktop, [&] {
        // Unsaved changes, so a close that reached the program would ask.
        QTest::keyClick(vtest::widget(velmora::fgTimeBar), Qt::Key_Right);
        ASSERT_EQ(velmora::modified, 1);
        click(velmora::aboutBtn);
        vtest::settle();
        start = desktop.calls.size();
        vtest::widget(velmora::mainWin)->close();
        vtest::settle();
        EXPECT_TRUE(visible(velmora::mainWin));
        EXPECT_TRUE(visible(velmora::aboutWin));
        EXPECT_EQ(desktop.calls.size(), start) << "the quit question came while About was open";

        vtest::widget(velmora::aboutWin)->close();
        vtest::settle();
        // Answered No so the harness's final close quits without saving; this is the single call
        // expected after start.
        desktop.answerBox(tk::IDNO);  // now the harness's close asks
    });

    ASSERT_EQ(desktop.calls.size(), start + 1);
    EXPECT_EQ(desktop.calls[start].text, "Save before quitting?");
}

// Help must open readme.htm from the folder of the running program, even after a Save As into
// another folder, and show no message box when the file is missing.
TEST_F(About, HelpOpensTheDocumentFromTheProgramFolderAndShowsNothingWhenItIsMissing) {
    const auto files = vtest::writeSampleFiles(dir, '4');
    vtest::planStart(desktop, files);
    const std::string programFolder = QCoreApplication::applicationDirPath().toStdString() + "/";
    // Makes sure the missing-file case is the one exercised.
    ASSERT_FALSE(QFile::exists(QString::fromStdString(programFolder + "readme.htm")))
        << "this test needs readme.htm missing beside the test program";
    size_t start = 0;

    vtest::runEditor(desktop, [&] {
        // A Save As into another folder first: Help must not follow it.
        QDir(QString::fromStdString(dir.path())).mkdir("elsewhere");
        // Planned answers for the Save As file dialog and for the box that follows it.
        desktop.answerFile(dir.file("elsewhere/OTHER.CK4"));
        desktop.answerBox(tk::IDOK);
        click(velmora::saveAsBtn);
        start = desktop.calls.size();
        click(velmora::helpBtn);
        vtest::settle();
    });

    // Exactly one desktop call, the shell open, and no box about the missing document.
    ASSERT_EQ(desktop.calls.size(), start + 1) << "Help showed something of its own";
    const auto& call = desktop.calls[start];
    EXPECT_EQ(call.kind, ScriptedDesktop::Kind::Shell);
    EXPECT_EQ(call.operation, "open");
    EXPECT_EQ(call.path, programFolder + "readme.htm");
    EXPECT_EQ(call.style, 3);
    EXPECT_EQ(velmora::programDir, programFolder);
}

}  // namespace
