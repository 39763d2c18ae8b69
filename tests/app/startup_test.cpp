// The start-up sequence: the splash first, every window in its order, the splash held, then the
// main window.
#include <QElapsedTimer>
#include <QTest>

#include <cstdlib>

#include "AppFixture.h"
#include "app/MainForm.h"
#include "info/SplashForm.h"

namespace kavelor::test {
namespace {

// Adds no SetUp that starts the program, because the test must do so itself to set the hold time
// and collect the log.
class StartUpTest : public AppTest {};

TEST_F(StartUpTest, SplashFirstThenEveryWindowInOrderThenTheHold) {
    MakeTable(SampleRecords());
    // Set before the start, which reads it, and removed right after so that later tests do not
    // inherit it.
    setenv("KAVELOR_SPLASH_HOLD_MS", "300", 1);
    QStringList log;
    QElapsedTimer clock;
    clock.start();
    app_ = StartKavelor({}, &log);
    const qint64 elapsed = clock.elapsed();
    unsetenv("KAVELOR_SPLASH_HOLD_MS");
    ASSERT_TRUE(app_);
    // The windows and reports of the program in the order they are made.
    const QStringList order = {"TForm3",
                               "TQuickReportImage",
                               "TForm1",
                               "TForm6",
                               "TForm4",
                               "TForm2",
                               "TForm8",
                               "TQuickReportImage3",
                               "TForm7",
                               "TForm5",
                               "TQuickReportImage5",
                               "TQuickReportImage1",
                               "TQuickReportImage4",
                               "TQuickReportImage2",
                               "TQuickReportImage6",
                               "TQuickReportImage7",
                               "TQuickReportImage8",
                               "TQuickReportImage9",
                               "TForm9",
                               "TForm10",
                               "TForm11",
                               "TQuickReportImage10",
                               "TQuickReportImage11",
                               "TSystemForm",
                               "TForm12",
                               "TQuickReportImage12",
                               "TInternetForm"};
    // Takes from the expected list the names that were really made, in the expected order. A
    // window that was not made is thus allowed to be absent, but a swap, a repeat or an unknown
    // name makes the lists differ: TForm3, TForm6, TForm1 would be compared with TForm3, TForm1,
    // TForm6.
    QStringList made;
    for (const QString& name : order)
        if (app_->CreationOrder().contains(name)) made.append(name);
    EXPECT_EQ(app_->CreationOrder(), made);  // nothing out of order, nothing unknown
    // Splash shown, at least one window, splash closed. The middle part taken below needs both
    // ends to exist.
    ASSERT_GE(log.size(), 3);
    EXPECT_EQ(log.first(), "TSplashForm shown");
    EXPECT_EQ(log.mid(1, log.size() - 2), app_->CreationOrder());
    EXPECT_EQ(log.last(), "TSplashForm closed");
    // A lower bound only, as the time to make the windows comes on top of the hold.
    EXPECT_GE(elapsed, 300);
    EXPECT_FALSE(Main().isVisible());  // shown by the program once the splash is gone
}

// Needs neither table nor program, hence a plain TEST on a splash of its own.
TEST(SplashForm, TakesTheFlasksOutlineAndHoldsWhenClosed) {
    TSplashForm splash;
    EXPECT_EQ(splash.size(), QSize(TSplashForm::kWidth, TSplashForm::kHeight));
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    // The mask is the region of the widget that is drawn and takes the mouse; points outside it
    // show what lies behind.
    const QRegion outline = splash.mask();
    EXPECT_FALSE(outline.contains(QPoint(0, 0)));  // the corners are see-through
    EXPECT_FALSE(outline.contains(QPoint(394, 0)));
    EXPECT_FALSE(outline.contains(QPoint(0, 279)));
    EXPECT_FALSE(outline.contains(QPoint(5, 100)));   // beside the flasks
    EXPECT_TRUE(outline.contains(QPoint(200, 190)));  // the round flask
    EXPECT_TRUE(outline.contains(QPoint(100, 200)));  // under the product's name
    EXPECT_TRUE(outline.contains(QPoint(300, 230)));
    setenv("KAVELOR_SPLASH_HOLD_MS", "150", 1);
    EXPECT_EQ(TSplashForm::HoldMilliseconds(), 150);
    splash.ShowAndPaint();
    EXPECT_TRUE(splash.isVisible());
    // The hold takes place in close(): it returns once the time is over, and LastHold() then tells
    // how long it was.
    splash.close();
    unsetenv("KAVELOR_SPLASH_HOLD_MS");
    EXPECT_FALSE(splash.isVisible());
    EXPECT_GE(splash.LastHold(), 150);
    // With the variable gone the default of 2000 comes back, so the value is read at each call and
    // not kept from the first one.
    EXPECT_EQ(TSplashForm::HoldMilliseconds(), 2000);
}

}  // namespace
}  // namespace kavelor::test
