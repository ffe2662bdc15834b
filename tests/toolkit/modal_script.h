#pragma once
// Drives the real modal dialogs a call under test opens: steps run in order from a timer
// while the call waits in its dialog's event loop. Each step is retried every few
// milliseconds until it returns true; after the deadline every open dialog is rejected so
// that a wrong program fails the test instead of hanging it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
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
    void tick() {
        if (next_ < steps_.size() && steps_[next_]()) ++next_;
        if (next_ == steps_.size()) timer_.stop();
    }
    void giveUp() {
        if (next_ == steps_.size()) return;
        gaveUp_ = true;
        timer_.stop();
        ADD_FAILURE() << "dialog script timed out at step " << next_;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) dialog->reject();
    }

    std::vector<Step> steps_;
    size_t next_ = 0;
    bool gaveUp_ = false;
    QTimer timer_;
};

// The modal widget waiting for input, if it is a T.
template <class T>
T* activeModal() {
    return qobject_cast<T*>(QApplication::activeModalWidget());
}

}  // namespace velmora::testing
