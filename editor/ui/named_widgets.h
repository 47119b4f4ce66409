#pragma once
// Small makers for the captioned, named controls that the dialogs build by
// the dozen: the object name is what tests and stored settings find them by.

#include <QAction>
#include <QLayout>
#include <QString>
#include <QToolBar>
#include <QWidget>

// A control of class W with its caption, named and added to a layout.
template <class W>
W* add_named(QLayout* layout, QWidget* parent, const char* name, const char* caption) {
  auto* w = new W(QString::fromLatin1(caption), parent);
  w->setObjectName(QString::fromLatin1(name));
  if (layout) layout->addWidget(w);
  return w;
}

// A tool-bar command with its caption, named.
inline QAction* add_named_action(QToolBar* bar, const char* name, const char* caption) {
  QAction* a = bar->addAction(QString::fromLatin1(caption));
  a->setObjectName(QString::fromLatin1(name));
  return a;
}
