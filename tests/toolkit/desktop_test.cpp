// The default desktop on real Qt dialogs, answered by a timer as a user would.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <string>
#include <vector>

#include "tests/support/scripted_desktop.h"
#include "tests/toolkit/modal_script.h"
#include "toolkit/toolkit.h"

namespace {

using velmora::testing::activeModal;
using velmora::testing::ModalScript;
using Step = ModalScript::Step;

// ---------------------------------------------------------------- message boxes

Step clickButton(QMessageBox::StandardButton which) {
    // Answers false while no message box is the active modal, so the click is left for a later run
    // of the step instead of being lost; true once the click is done.
    return [which] {
        auto* box = activeModal<QMessageBox>();
        if (!box) return false;
        QTest::mouseClick(box->button(which), Qt::LeftButton);
        return true;
    };
}

// Esc goes to the box as a key press, so the box itself decides which button, if any, answers it.
Step pressEscape() {
    return [] {
        auto* box = activeModal<QMessageBox>();
        if (!box) return false;
        QTest::keyClick(box, Qt::Key_Escape);
        return true;
    };
}

// close() stands for the title bar's close button, a different route from the Esc key that the
// cases below check separately.
Step closeBox() {
    return [] {
        auto* box = activeModal<QMessageBox>();
        if (!box) return false;
        box->close();
        return true;
    };
}

// Only checks and always returns true, so the next step then answers the box that refused to go
// away.
Step expectStillOpen() {
    return [] {
        auto* box = activeModal<QMessageBox>();
        EXPECT_TRUE(box && box->isVisible()) << "the box went away";
        return true;
    };
}

// Each style is run once for each of its buttons: the first step checks the title, plain-text
// format, icon, exact button set and default button, the second presses one button, and the
// returned code must match that button.
TEST(QtMessageBox, StyleGivesIconButtonsAndAnswers) {
    using SB = QMessageBox::StandardButton;
    const struct {
        int style;
        QMessageBox::Icon icon;
        std::vector<SB> buttons;  // first one is the default
    } cases[] = {
        {0x40, QMessageBox::Information, {SB::Ok}},
        {0x41, QMessageBox::Information, {SB::Ok, SB::Cancel}},
        {0x24, QMessageBox::Question, {SB::Yes, SB::No}},
        {0x34, QMessageBox::Warning, {SB::Yes, SB::No}},
        {0x33, QMessageBox::Warning, {SB::Yes, SB::No, SB::Cancel}},
    };
    // Quotes, markup, an ampersand and a non-ASCII character would be altered by rich text, so
    // reading the same string back alongside Qt::PlainText shows it was shown as typed.
    const std::string text = "Okay to save to \"/home/k/<b>A</b> & B.CK4\"?\n\n    » indented";
    for (const auto& c : cases) {
        for (SB pressed : c.buttons) {
            SCOPED_TRACE(testing::Message() << "style " << c.style << " button " << pressed);
            ModalScript script({[&] {
                                    auto* box = activeModal<QMessageBox>();
                                    if (!box) return false;
                                    EXPECT_EQ(box->windowTitle().toStdString(),
                                              "Saving TileInfo resource...");
                                    EXPECT_EQ(box->text().toStdString(), text);
                                    EXPECT_EQ(box->textFormat(), Qt::PlainText);
                                    EXPECT_EQ(box->icon(), c.icon);
                                    QMessageBox::StandardButtons expected;
                                    // The flag set is every listed button ORed together, e.g.
                                    // Yes|No|Cancel for the last case, so a box with any extra or
                                    // missing button fails.
                                    for (SB b : c.buttons) expected |= b;
                                    EXPECT_EQ(box->standardButtons(), expected);
                                    // Compares widget pointers, so the default must be the very
                                    // button the box made for the table's first entry.
                                    EXPECT_EQ(box->defaultButton(), box->button(c.buttons.front()));
                                    return true;
                                },
                                clickButton(pressed)});
            const int answer = tk::showMessageBox(text, "Saving TileInfo resource...", c.style);
            // Translates the pressed Qt button to the toolkit code; any button other than Ok, Yes
            // or No here is Cancel.
            const int expected = pressed == SB::Ok    ? tk::IDOK
                                 : pressed == SB::Yes ? tk::IDYES
                                 : pressed == SB::No  ? tk::IDNO
                                                      : tk::IDCANCEL;
            EXPECT_EQ(answer, expected);
        }
    }
}

// Esc and closing answer Cancel where the box has one; OK alone answers Esc with IDOK, and Yes/No
// boxes ignore both, so those cases check the box stayed open and then click a real answer.
TEST(QtMessageBox, EscapeAndCloseBoxCancelOnlyWhereThereIsCancel) {
    const struct {
        const char* name;
        int style;
        std::vector<Step> steps;
        int answer;
    } cases[] = {
        {"OK, Esc", 0x40, {pressEscape()}, tk::IDOK},
        {"OK/Cancel, Esc", 0x41, {pressEscape()}, tk::IDCANCEL},
        {"OK/Cancel, close box", 0x41, {closeBox()}, tk::IDCANCEL},
        {"Yes/No/Cancel, Esc", 0x33, {pressEscape()}, tk::IDCANCEL},
        {"Yes/No/Cancel, close box", 0x33, {closeBox()}, tk::IDCANCEL},
        {"Yes/No, Esc", 0x24, {pressEscape(), expectStillOpen(), clickButton(QMessageBox::No)}, tk::IDNO},
        {"Yes/No, close box",
         0x34,
         {closeBox(), expectStillOpen(), clickButton(QMessageBox::Yes)},
         tk::IDYES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The script is built before the blocking call so its steps can answer the box while
        // showMessageBox waits.
        ModalScript script(c.steps);
        EXPECT_EQ(tk::showMessageBox("Save before quitting?", "Quitting Velmora...", c.style), c.answer);
    }
}

// With a main window shown and active, the box must take that window as its parent and be modal
// over it.
TEST(QtMessageBox, IsModalOverTheActiveWindow) {
    QWidget main;
    main.setWindowTitle("main");
    main.show();
    main.activateWindow();
    // Activation is asynchronous; without this wait the box could be shown while no window is
    // active yet.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    ModalScript script({[&] {
                            auto* box = activeModal<QMessageBox>();
                            if (!box) return false;
                            EXPECT_EQ(box->parentWidget(), &main);
                            EXPECT_TRUE(box->isModal());
                            return true;
                        },
                        clickButton(QMessageBox::Ok)});
    EXPECT_EQ(tk::showMessageBox("TileInfo saved!", "TileInfo saved!", 0x40), tk::IDOK);
}

// ---------------------------------------------------------------- shell

// xdg-open replaced on PATH by a script that writes its arguments, one per line, to a file.
class Shell : public ::testing::Test {
  protected:
    // A shell script named xdg-open goes into the temporary folder, which is put first on PATH so
    // it is found before any real xdg-open.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QFile script(dir_.filePath("xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // printf '%s\n' writes each argument unchanged on its own line into a .part file, which is
        // then renamed, so the record only appears once it is complete.
        script.write(("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record() + ".part' && mv '" + record() +
                      ".part' '" + record() + "'\n")
                         .toUtf8());
        script.close();
        // Without the owner's execute bit the PATH lookup could not run the script.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        savedPath_ = qgetenv("PATH");
        qputenv("PATH", dir_.path().toUtf8() + ":" + savedPath_);
    }
    // Restores PATH so later tests reach the real xdg-open again.
    void TearDown() override { qputenv("PATH", savedPath_); }

    QString record() const { return dir_.filePath("args.txt"); }
    // The arguments xdg-open was started with, "" if it did not run within `ms`.
    std::string arguments(int ms) const {
        // Polls every 10 ms up to `ms`; because the record appears only after the rename, its
        // presence means its contents are complete.
        for (int waited = 0; waited < ms && !QFile::exists(record()); waited += 10) QThread::msleep(10);
        QFile file(record());
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }

    QTemporaryDir dir_;
    QByteArray savedPath_;
};

TEST_F(Shell, OpensAnExistingDocumentWithXdgOpenAndNoShell) {
    // A name a shell would split or run.
    const QString document = dir_.filePath("read me; $(touch pwned) `touch pwned`.htm");
    QFile file(document);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    tk::shellExecute("open", document.toStdString(), 3);
    // The whole path must arrive as exactly one argument line, which holds only if nothing split
    // or interpreted the name.
    EXPECT_EQ(arguments(5000), document.toStdString() + "\n");
    EXPECT_FALSE(QFile::exists(dir_.filePath("pwned")));
}

TEST_F(Shell, MissingDocumentStartsNothing) {
    tk::shellExecute("open", dir_.filePath("readme.htm").toStdString(), 3);
    // A missing document must leave no record even after 300 ms.
    EXPECT_EQ(arguments(300), "");
}

// ---------------------------------------------------------------- scripted desktop

TEST(ScriptedDesktop, AnswersInPlanOrderAndCountsUnplannedDialogs) {
    // Installs the scripted desktop in place of the default one; answers queued with answerBox and
    // answerFile are used in the order they were planned.
    tk::ScriptedDesktop desktop;
    tk::setDesktop(&desktop);
    int seenDuring = -1;
    desktop.answerBox(tk::IDYES, [&] { seenDuring = static_cast<int>(desktop.calls.size()); });
    desktop.answerFile("/keen/TILEINFO.CK4");

    // The first planned answer is for a box, so this file request gets "" and counts as
    // unexpected.
    EXPECT_EQ(tk::askOpenFileName(7, "", {"a", "*.A"}), "") << "a box answer is not a file answer";
    EXPECT_EQ(tk::showMessageBox("Save before quitting?", "Quitting Velmora...", 0x33), tk::IDYES);
    // 2 means the open-file call and this box were already in calls when `during` ran.
    EXPECT_EQ(seenDuring, 2) << "`during` runs once the call is recorded, before the answer";
    EXPECT_EQ(tk::askSaveFileName(7, "TILEINFO.CK4", {"All files", "*.*"}), "/keen/TILEINFO.CK4");
    EXPECT_TRUE(desktop.allAnswersUsed());
    // With every planned answer used, a further box is answered IDCANCEL and also counts as
    // unexpected.
    EXPECT_EQ(tk::showMessageBox("again", "t", 0x40), tk::IDCANCEL);
    tk::shellExecute("open", "/opt/velmora/readme.htm", 3);
    // Two: the open-file request that met a box answer and the box after the plan ran out; the
    // shell call is recorded but not counted.
    EXPECT_EQ(desktop.unexpected, 2);

    using Kind = tk::ScriptedDesktop::Kind;
    ASSERT_EQ(desktop.calls.size(), 5u);
    EXPECT_EQ(desktop.calls[0].kind, Kind::OpenFile);
    EXPECT_EQ(desktop.calls[0].owner, 7);
    EXPECT_EQ(desktop.calls[0].filters, (std::vector<std::string>{"a", "*.A"}));
    EXPECT_EQ(desktop.calls[1].kind, Kind::MessageBox);
    EXPECT_EQ(desktop.calls[1].text, "Save before quitting?");
    EXPECT_EQ(desktop.calls[1].title, "Quitting Velmora...");
    EXPECT_EQ(desktop.calls[1].style, 0x33);
    EXPECT_EQ(desktop.calls[2].kind, Kind::SaveFile);
    EXPECT_EQ(desktop.calls[2].defaultName, "TILEINFO.CK4");
    EXPECT_EQ(desktop.calls[4].kind, Kind::Shell);
    EXPECT_EQ(desktop.calls[4].operation, "open");
    EXPECT_EQ(desktop.calls[4].path, "/opt/velmora/readme.htm");
    EXPECT_EQ(desktop.calls[4].style, 3);
    // Clears the global desktop so later tests do not reach this local object once it is
    // destroyed.
    tk::setDesktop(nullptr);
}

}  // namespace
