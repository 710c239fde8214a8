// The drawing surface tells when the mouse enters and leaves it, once per
// crossing, and when it loses the focus.

#include "childform_fixture.h"

#include <QSignalSpy>

#include <memory>

namespace {

using childtest::ChildFormTest;

class PaintBoxEventsTest : public ChildFormTest {};

TEST_F(PaintBoxEventsTest, EnterAndLeaveAreToldOncePerCrossing)
{
    auto form = MakeForm(300, 200);
    form->resize(400, 300);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QWidget* box = form->PaintBox();
    QSignalSpy entered(box, SIGNAL(MouseEntered()));
    QSignalSpy left(box, SIGNAL(MouseLeft()));
    ASSERT_TRUE(entered.isValid());
    ASSERT_TRUE(left.isValid());
    const QPoint outside = box->mapTo(form.get(), QPoint(0, 0)) + QPoint(0, box->height() + 5);
    QTest::mouseMove(form.get(), outside);
    entered.clear();
    left.clear();
    const struct {
        QPoint at;  // in the paint box
        int entered, left;
    } moves[] = {
        {QPoint(20, 20), 1, 0}, {QPoint(40, 30), 1, 0}, {QPoint(60, 40), 1, 0},
        {QPoint(20, box->height() + 5), 1, 1}, {QPoint(30, box->height() + 6), 1, 1},
        {QPoint(50, 50), 2, 1}, {QPoint(50, box->height() + 5), 2, 2},
    };
    for (const auto& m : moves) {
        QTest::mouseMove(form.get(), box->mapTo(form.get(), m.at));
        QCoreApplication::processEvents();
        EXPECT_EQ(entered.count(), m.entered) << m.at.x() << "," << m.at.y();
        EXPECT_EQ(left.count(), m.left) << m.at.x() << "," << m.at.y();
    }
}

TEST_F(PaintBoxEventsTest, LosingTheFocusIsTold)
{
    auto form = MakeForm(300, 200);
    QWidget* box = form->PaintBox();
    QSignalSpy lost(box, SIGNAL(KillFocus()));
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(box, &out);
    EXPECT_EQ(lost.count(), 1);
}

// Watches the paint box: counts the events it gets while the window it hands
// them to is no longer whole (its own destructor has run).
class TornDownWatch : public QObject {
public:
    explicit TornDownWatch(QWidget* form) : form_(form) {}
    int afterFormWent = 0;
    bool seenAny = false;

protected:
    bool eventFilter(QObject*, QEvent*) override
    {
        seenAny = true;
        // Called from the window's teardown, its dynamic type tells how far
        // that has gone.
        if (dynamic_cast<TChildForm*>(form_) == nullptr)
            ++afterFormWent;
        return false;
    }

private:
    QWidget* form_;
};

TEST_F(PaintBoxEventsTest, ClosingTheWindowSendsNoEventToItAfterItWent)
{
    // Shown, the box with the focus: its teardown hides it and takes the
    // focus away, each an event it hands on.
    auto form = MakeForm(300, 200);
    form->resize(400, 300);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QWidget* box = form->PaintBox();
    box->setFocusPolicy(Qt::StrongFocus);
    box->setFocus();
    QCoreApplication::processEvents();
    TornDownWatch watch(form.get());
    box->installEventFilter(&watch);
    form.reset();
    EXPECT_TRUE(watch.seenAny);
    EXPECT_EQ(watch.afterFormWent, 0);
}

}  // namespace
