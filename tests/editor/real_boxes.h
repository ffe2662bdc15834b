#pragma once
// Real Qt message boxes for a part of a scenario, answered with a key typed into each box as
// the user would, instead of the scripted desktop's planned answers.

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "toolkit/toolkit.h"

namespace vtest {

class RealBoxes {
  public:
    // While this lives, every message box is a real one and is answered with `key`; `back` is
    // the desktop put back afterwards.
    RealBoxes(Qt::Key key, tk::Desktop& back) : back_(back) {
        tk::setDesktop(nullptr);
        QObject::connect(&timer_, &QTimer::timeout, [this, key] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isActiveWindow()) return;
            answered.push_back({box->windowTitle().toStdString(), box->text().toStdString()});
            QTest::keyClick(box->windowHandle(), key);
        });
        timer_.start(5);
    }
    ~RealBoxes() { tk::setDesktop(&back_); }
    RealBoxes(const RealBoxes&) = delete;
    RealBoxes& operator=(const RealBoxes&) = delete;

    struct Box {
        std::string title, text;
        friend bool operator==(const Box&, const Box&) = default;
    };
    // The boxes answered so far, in order.
    std::vector<Box> answered;

  private:
    tk::Desktop& back_;
    QTimer timer_;
};

}  // namespace vtest
