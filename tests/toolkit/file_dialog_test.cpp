// The default open and save dialogs on real QFileDialogs, answered by a timer as a user
// would: typing into the name field and pressing Return.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "tests/toolkit/modal_script.h"
#include "toolkit/toolkit.h"

namespace {

using velmora::testing::activeModal;
using velmora::testing::ModalScript;
using Step = ModalScript::Step;

// Description and pattern pairs: even entries are what the type combo shows, odd ones are
// patterns, several of them joined by ';'.
const std::vector<std::string> kTileInfoFilters = {"TileInfo resource files", "*.TLI",     "Keen 4,5,6 files",
                                                   "*.CK4;*.CK5;*.CK6",       "All files", "*.*"};

// Each test gets a fresh temporary folder holding files whose extensions differ in case, a file
// without an extension, and a folder "sub".
class FileDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Mixed-case names such as a.tli, B.TLI and C.Ck5 are what show that filters match
        // regardless of case.
        for (const char* name :
             {"a.tli", "B.TLI", "C.Ck5", "notes.txt", "noext", "4til0000.bmp", "5TIL0000.BMP"})
            touch(name);
        ASSERT_TRUE(QDir(dir_.path()).mkdir("sub"));
    }

    void touch(const QString& name) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte gives each file content; the QFile closes it when it goes out of scope.
        file.write("x");
    }
    QString path(const QString& name) const { return dir_.filePath(name); }

    // Shows the fixture folder in the dialog.
    Step goToFolder() {
        return [this] {
            auto* dialog = activeModal<QFileDialog>();
            if (!dialog) return false;
            dialog->setDirectory(dir_.path());
            return true;
        };
    }

    // Waits until the dialog lists exactly `expected` (files only) for a tenth of a second
    // running, so that a listing still arriving cannot pass; fails after two seconds.
    Step expectListed(QSet<QString> expected) {
        // The timers sit in shared_ptrs so that every copy of the step shares one timing state
        // across its repeated runs.
        auto since = std::make_shared<QElapsedTimer>();
        auto matching = std::make_shared<QElapsedTimer>();
        return [this, expected, since, matching] {
            auto* dialog = activeModal<QFileDialog>();
            if (!dialog) return false;
            // The two-second limit starts at the first run that finds the dialog, not when the
            // step is built.
            if (!since->isValid()) since->start();
            auto* view = dialog->findChild<QListView*>("listView");
            QSet<QString> listed;
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
                const QString name = view->model()->index(row, 0, view->rootIndex()).data().toString();
                // Each row is looked up in the fixture folder, so the folder "sub" is dropped and
                // only files are compared.
                if (!QFileInfo(path(name)).isDir()) listed << name;
            }
            // Any mismatch restarts the stable period; after 2000 ms the step records the listing
            // as a failure and returns true so the script carries on instead of waiting forever.
            if (listed != expected) {
                matching->invalidate();
                if (since->elapsed() < 2000) return false;
                ADD_FAILURE() << "listed: " << QStringList(listed.values()).join(", ").toStdString();
                return true;
            }
            if (!matching->isValid()) matching->start();
            // Done only after the same matching listing has held for 100 ms without a break.
            return matching->elapsed() >= 100;
        };
    }

    QTemporaryDir dir_;
};

Step selectFilter(int index) {
    return [index] {
        auto* dialog = activeModal<QFileDialog>();
        if (!dialog) return false;
        // Selects by the dialog's own filter text at that index, the same entry the combo shows.
        dialog->selectNameFilter(dialog->nameFilters().at(index));
        return true;
    };
}

// Types a name into the name field, which holds the keyboard focus as it would for a user:
// the dialog drops its earlier selection only while the field has the focus, and Return on a
// stale selection reopens the folder instead of accepting.
Step typeName(const QString& text) {
    return [text] {
        auto* dialog = activeModal<QFileDialog>();
        if (!dialog) return false;
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        dialog->activateWindow();
        edit->setFocus();
        // Focus is refused while the dialog's window is not yet active, so the step is retried
        // later.
        if (!edit->hasFocus()) return false;
        // Selecting everything first makes the typed text replace the preset name instead of
        // adding to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // The completion list would take the Return; a user closes it first.
        if (edit->completer() && edit->completer()->popup()->isVisible()) edit->completer()->popup()->hide();
        velmora::testing::postKey(edit, Qt::Key_Return, 50);
        return true;
    };
}

Step expectName(const QString& text) {
    return [text] {
        auto* dialog = activeModal<QFileDialog>();
        if (!dialog) return false;
        EXPECT_EQ(dialog->findChild<QLineEdit*>("fileNameEdit")->text().toStdString(), text.toStdString());
        return true;
    };
}

Step escape() {
    return [] {
        // Any modal QDialog will do, so the same step cancels both open and save dialogs.
        auto* dialog = activeModal<QDialog>();
        if (!dialog) return false;
        velmora::testing::postKey(dialog, Qt::Key_Escape);
        return true;
    };
}

// Answers the question box a dialog asks (overwrite, missing file or folder).
Step answerQuestion(QMessageBox::StandardButton button, std::string* text = nullptr) {
    return [button, text] {
        auto* box = activeModal<QMessageBox>();
        if (!box) return false;
        if (text) *text = box->text().toStdString();
        // When the box has no such button, its first button is pressed instead.
        QAbstractButton* pressed = box->button(button) ? box->button(button) : box->buttons().front();
        QTest::mouseClick(pressed, Qt::LeftButton);
        return true;
    };
}

// Per filter list: go to the folder, check the combo starts at index 0 and shows only
// descriptions, check the files listed for each filter in turn, then Esc, so the call must return
// "".
TEST_F(FileDialog, FiltersShowDescriptionsAndMatchWithoutCase) {
    const struct {
        std::vector<std::string> filters;
        std::vector<QSet<QString>> listedPerFilter;
    } cases[] = {
        {kTileInfoFilters,
         {{"a.tli", "B.TLI"},
          {"C.Ck5"},
          {"a.tli", "B.TLI", "C.Ck5", "notes.txt", "noext", "4til0000.bmp", "5TIL0000.BMP"}}},
        {{"Keen 4 background tile bitmaps", "4TIL0000.BMP", "Bitmap files", "*.BMP"},
         {{"4til0000.bmp"}, {"4til0000.bmp", "5TIL0000.BMP"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filters.front());
        std::vector<Step> steps = {goToFolder(), [&] {
                                       auto* combo =
                                           activeModal<QFileDialog>()->findChild<QComboBox*>("fileTypeCombo");
                                       EXPECT_EQ(combo->currentIndex(), 0);
                                       for (int i = 0; i < combo->count(); ++i)
                                           EXPECT_EQ(combo->itemText(i).toStdString(), c.filters[2 * i]);
                                       return true;
                                   }};
        steps.push_back(expectListed(c.listedPerFilter[0]));
        for (size_t i = 1; i < c.listedPerFilter.size(); ++i) {
            steps.push_back(selectFilter(static_cast<int>(i)));
            steps.push_back(expectListed(c.listedPerFilter[i]));
        }
        steps.push_back(escape());
        ModalScript script(steps);
        EXPECT_EQ(tk::askOpenFileName(0, "", c.filters), "");
    }
}

TEST_F(FileDialog, OpenTakesOnlyAnExistingFile) {
    std::string complaint;
    // The dialog opens on the preset name; a missing name brings a complaint box whose text is
    // kept, and only the existing B.TLI is accepted and returned as a full path.
    ModalScript script({expectName("preset.tli"), goToFolder(), typeName("missing.tli"),
                        answerQuestion(QMessageBox::Ok, &complaint), typeName("B.TLI")});
    EXPECT_EQ(tk::askOpenFileName(0, "preset.tli", kTileInfoFilters), path("B.TLI").toStdString());
    EXPECT_NE(complaint.find("missing.tli"), std::string::npos) << complaint;
}

TEST_F(FileDialog, CancelGivesEmptyName) {
    // Esc must give "" for both the open and the save dialog.
    for (bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        ModalScript script({expectName("TILEINFO.CK4"), escape()});
        EXPECT_EQ(save ? tk::askSaveFileName(0, "TILEINFO.CK4", kTileInfoFilters)
                       : tk::askOpenFileName(0, "TILEINFO.CK4", kTileInfoFilters),
                  "");
    }
}

TEST_F(FileDialog, SaveAsksBeforeOverwriting) {
    // Answering No to the overwrite question keeps the dialog open with the typed name; typing it
    // again and answering Yes returns the path.
    ModalScript script({expectName("TILEINFO.CK4"), goToFolder(), typeName("a.tli"),
                        answerQuestion(QMessageBox::No), expectName("a.tli"), typeName("a.tli"),
                        answerQuestion(QMessageBox::Yes)});
    EXPECT_EQ(tk::askSaveFileName(0, "TILEINFO.CK4", kTileInfoFilters), path("a.tli").toStdString());
}

TEST_F(FileDialog, SaveNeedsAnExistingFolder) {
    std::string complaint;
    // "gone" does not exist, so that name brings a complaint box; "sub" exists, so sub/new.tli is
    // accepted.
    ModalScript script({goToFolder(), typeName("gone/new.tli"), answerQuestion(QMessageBox::Ok, &complaint),
                        typeName("sub/new.tli")});
    EXPECT_EQ(tk::askSaveFileName(0, "", kTileInfoFilters), path("sub/new.tli").toStdString());
    EXPECT_NE(complaint.find("gone"), std::string::npos) << complaint;
    // The dialog returns the path only; no file is created.
    EXPECT_FALSE(QFile::exists(path("sub/new.tli"))) << "the dialog only names the file";
}

}  // namespace
