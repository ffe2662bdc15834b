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
#include <string>
#include <vector>

#include "modal_script.h"
#include "toolkit/toolkit.h"

namespace {

using velmora::testing::activeModal;
using velmora::testing::ModalScript;
using Step = ModalScript::Step;

// ---------------------------------------------------------------- message boxes

Step clickButton(QMessageBox::StandardButton which) {
    return [which] {
        auto* box = activeModal<QMessageBox>();
        if (!box) return false;
        QTest::mouseClick(box->button(which), Qt::LeftButton);
        return true;
    };
}

Step pressEscape() {
    return [] {
        auto* box = activeModal<QMessageBox>();
        if (!box) return false;
        QTest::keyClick(box, Qt::Key_Escape);
        return true;
    };
}

Step closeBox() {
    return [] {
        auto* box = activeModal<QMessageBox>();
        if (!box) return false;
        box->close();
        return true;
    };
}

Step expectStillOpen() {
    return [] {
        auto* box = activeModal<QMessageBox>();
        EXPECT_TRUE(box && box->isVisible()) << "the box went away";
        return true;
    };
}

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
    const std::string text = "Okay to save to \"/home/k/<b>A</b> & B.CK4\"?\n\n    » indented";
    for (const auto& c : cases) {
        for (SB pressed : c.buttons) {
            SCOPED_TRACE(testing::Message() << "style " << c.style << " button " << pressed);
            ModalScript script({[&] {
                                    auto* box = activeModal<QMessageBox>();
                                    if (!box) return false;
                                    EXPECT_EQ(box->windowTitle().toStdString(), "Saving TileInfo resource...");
                                    EXPECT_EQ(box->text().toStdString(), text);
                                    EXPECT_EQ(box->textFormat(), Qt::PlainText);
                                    EXPECT_EQ(box->icon(), c.icon);
                                    QMessageBox::StandardButtons expected;
                                    for (SB b : c.buttons) expected |= b;
                                    EXPECT_EQ(box->standardButtons(), expected);
                                    EXPECT_EQ(box->defaultButton(), box->button(c.buttons.front()));
                                    return true;
                                },
                                clickButton(pressed)});
            const int answer = tk::showMessageBox(text, "Saving TileInfo resource...", c.style);
            const int expected = pressed == SB::Ok    ? tk::IDOK
                                 : pressed == SB::Yes ? tk::IDYES
                                 : pressed == SB::No  ? tk::IDNO
                                                      : tk::IDCANCEL;
            EXPECT_EQ(answer, expected);
        }
    }
}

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
        {"Yes/No, close box", 0x34, {closeBox(), expectStillOpen(), clickButton(QMessageBox::Yes)}, tk::IDYES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModalScript script(c.steps);
        EXPECT_EQ(tk::showMessageBox("Save before quitting?", "Quitting Velmora...", c.style), c.answer);
    }
}

TEST(QtMessageBox, IsModalOverTheActiveWindow) {
    QWidget main;
    main.setWindowTitle("main");
    main.show();
    main.activateWindow();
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

}  // namespace
