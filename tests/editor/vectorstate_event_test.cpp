// The drawing area starts every event from a clean vector state, so that
// whatever ran since the last one cannot slow the snap searches and hit
// tests the event leads to.
#include "childform_fixture.h"
#include "tests/common/vectorstate_probe.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>

#include <functional>
#include <memory>

#ifdef KUVO_VECTOR_STATE_PROBE

namespace {

using namespace kuvo_test;
using childtest::FormWithLineTest;

TEST_F(FormWithLineTest, EveryEventOfThePaintBoxStartsFromACleanVectorState)
{
    if (!VectorStateReadable())
        GTEST_SKIP() << "the processor does not report its register states";
    QWidget* box = form->PaintBox();
    const QPointF inside(120, 90);
    struct Case {
        const char* what;
        std::function<std::unique_ptr<QEvent>()> make;
    };
    const Case cases[] = {
        {"an event nothing handles", [] { return std::make_unique<QEvent>(QEvent::Type(QEvent::User + 7)); }},
        {"a mouse move",
         [&] {
             return std::make_unique<QMouseEvent>(QEvent::MouseMove, inside, box->mapToGlobal(inside), Qt::NoButton,
                                                  Qt::NoButton, Qt::NoModifier);
         }},
        {"a click",
         [&] {
             return std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, inside, box->mapToGlobal(inside),
                                                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
         }},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<QEvent> event = c.make();
        DirtyUpperHalves();
        QCoreApplication::sendEvent(box, event.get());
        EXPECT_FALSE(UpperHalvesInUse()) << c.what;
    }
}

}  // namespace

#endif
