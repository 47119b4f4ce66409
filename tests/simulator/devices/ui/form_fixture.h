#pragma once
// Device windows in a bare MDI area over the program's circuit, with a
// recording host and scripted pickers.

#include "circuit.h"
#include "device_factory.h"
#include "device_form.h"
#include "device_forms.h"
#include "host.h"
#include "shapemore.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>

class Form_circuit : public ::testing::Test {
protected:
  std::unique_ptr<QMdiArea> area;
  Trecording_host rec;
  // What the scripted source picker answers, and what it was asked.
  int32_t answer_device = -2, answer_pin = 0;
  int32_t asked_device = -99, asked_pin = -99;
  const tio_pin* asked_for = nullptr;
  QTemporaryDir docs_;

  void SetUp() override {
    set_host(&rec);
    circuit().free_devices();
    closing_down = false;
    area = std::make_unique<QMdiArea>();
    area->resize(800, 600);
    area->show();
    set_source_picker([this](tio_pin& pin, int32_t& d, int32_t& p) {
      asked_for = &pin;
      asked_device = d;
      asked_pin = p;
      d = answer_device;
      if (answer_device != -2) p = answer_pin;
    });
  }
  void TearDown() override {
    circuit().free_devices();
    QApplication::processEvents();
    area.reset();
    set_source_picker(nullptr);
    set_host(nullptr);
    doc_directory.clear();
  }
  // A device of `type` with its window, as the main window makes them.
  template <typename D, typename F>
  std::pair<D*, F*> add(int32_t type) {
    EXPECT_TRUE(create_device(circuit(), type));
    auto* d = dynamic_cast<D*>(circuit().devices[circuit().device_count]);
    auto* f = dynamic_cast<F*>(make_device_form(*d, *area));
    EXPECT_NE(f, nullptr);
    return {d, f};
  }
  static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, 3)); }
  // A documentation folder of the test's own that holds `page`; its path
  // with "/".
  std::string help_folder_with(const std::string& page) {
    doc_directory = docs_.path().toStdString() + "/";
    QFile(QString::fromStdString(doc_directory + page)).open(QIODevice::WriteOnly);
    return doc_directory;
  }
  static std::string hint(const QWidget* w) { return w->toolTip().toStdString(); }
};
