#pragma once

// A main window on the offscreen platform, with a fake clock and scripted
// boxes, shown and active so that focus behaves as on a desktop.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>

#include "ui/main_form.h"
#include "ui/scripted_side_effects.h"

namespace orbelia::testing_support {

inline TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return FromMsTimeLine(MsTimeLineOf({y, mo, d, h, mi, s, ms}));
}

inline std::string Text(const QLabel* label) { return label->text().toStdString(); }
inline std::string Text(const QLineEdit* editor) { return editor->text().toStdString(); }

class FormTest : public ::testing::Test {
 protected:
  ScriptedSideEffects fx;
  std::unique_ptr<TMainForm> form;

  // Opens the window at a UTC instant, on a computer whose zone is
  // zoneMinutes east; the Now click of the first show reads that clock.
  void open(TDateTime utc, std::int32_t zoneMinutes = 0, const NumberFormat& nf = PointFormat(),
            const QStringList& arguments = {}) {
    fx.fakeClock.setBaseOffset(zoneMinutes);
    fx.fakeClock.setUtc(utc);
    form = std::make_unique<TMainForm>(fx, nf, arguments);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // The places load on a thread of their own: in before the test begins.
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->placesShown(); }, 60000));
  }

  void TearDown() override {
    if (form) form->close();
    form.reset();
    EXPECT_TRUE(fx.inputAnswers.empty()) << "input box answers left over";
    EXPECT_TRUE(fx.saveAnswers.empty()) << "save dialog answers left over";
  }

  const TMainForm::State& state() const { return form->state(); }
  std::string readout(Readout r) const { return Text(form->Readouts[r]); }

  // The six editors as "y-m-d h:n:s", plain integers.
  std::string editors() const {
    std::string s;
    const char* separators[] = {"-", "-", " ", ":", ":", ""};
    for (int i = 0; i < kDateFieldCount; ++i) s += Text(form->Editors[i]) + separators[i];
    return s;
  }

  // Keyboard focus into an editor, its text selected, as a user clicking
  // into it and selecting all.
  void focus(QLineEdit* editor) {
    editor->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(editor->hasFocus());
    editor->selectAll();
  }

  void type(QLineEdit* editor, const char* keys) { QTest::keyClicks(editor, QString::fromLatin1(keys)); }

  void clickRadio(QRadioButton* radio) { QTest::mouseClick(radio, Qt::LeftButton); }

  // One tick of FastTimer, as its timeout delivers it.
  void tick() { QMetaObject::invokeMethod(form->FastTimer, "timeout", Qt::DirectConnection); }

  // Reaches the given instant in GMT mode through the Now button.
  void nowAt(TDateTime utc) {
    if (!form->TimeGmtRadio->isChecked()) clickRadio(form->TimeGmtRadio);
    fx.fakeClock.setUtc(utc);
    QTest::mouseClick(form->NowBt, Qt::LeftButton);
  }
};

}  // namespace orbelia::testing_support
