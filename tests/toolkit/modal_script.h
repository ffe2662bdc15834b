#pragma once
// Drives the real modal dialogs a call under test opens: steps run in order from a timer
// while the call waits in its dialog's event loop. Each step is retried every few
// milliseconds until it returns true; after the deadline every open dialog is rejected so
// that a wrong program fails the test instead of hanging it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::testing {

class ModalScript {
  public:
    using Step = std::function<bool()>;

    explicit ModalScript(std::vector<Step> steps, int deadlineMs = 10000) : steps_(std::move(steps)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start(5);
        QTimer::singleShot(deadlineMs, &timer_, [this] { giveUp(); });
    }
    ~ModalScript() { EXPECT_TRUE(finished()) << "dialog script stopped at step " << next_; }

    bool finished() const { return next_ == steps_.size() && !gaveUp_; }

  private:
    // A step that opens a nested dialog must post its input (see postKey): a step that
    // blocks stops the script, so ticks inside it do nothing.
    void tick() {
        if (inStep_) return;
        inStep_ = true;
        if (next_ < steps_.size() && steps_[next_]()) ++next_;
        inStep_ = false;
        if (next_ == steps_.size()) timer_.stop();
    }
    void giveUp() {
        if (next_ == steps_.size()) return;
        gaveUp_ = true;
        timer_.stop();
        ADD_FAILURE() << "dialog script timed out at step " << next_;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
                dialog->reject();
    }

    std::vector<Step> steps_;
    size_t next_ = 0;
    bool gaveUp_ = false;
    bool inStep_ = false;
    QTimer timer_;
};

// Presses `key` from the event loop, after the current step has returned: what the key sets
// off (accepting a dialog that then asks a question) may run a nested loop. Like a real key
// it goes to an open popup (a name field's completion list) rather than to `widget`.
// `delayMs` gives the widget time to settle as a user's pause would (a file dialog completes
// and selects a typed name asynchronously).
inline void postKey(QWidget* widget, Qt::Key key, int delayMs = 0) {
    QTimer::singleShot(delayMs, widget, [widget, key] {
        QWidget* popup = QApplication::activePopupWidget();
        QTest::keyClick(popup ? popup : widget, key);
    });
}

// The modal widget waiting for input, if it is a T.
template <class T>
T* activeModal() {
    return qobject_cast<T*>(QApplication::activeModalWidget());
}

}  // namespace velmora::testing
