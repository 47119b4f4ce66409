#pragma once
// The small control builders that the files of the RCX brick's window
// (rcx_form*.cpp) share.

#include <QLabel>
#include <QString>
#include <QToolButton>

#include <string>

namespace rcx_form_controls {

inline QString qs(const std::string& s) { return QString::fromStdString(s); }

inline QToolButton* tool_button(QWidget* parent, const QString& name, const QString& text, bool checkable = false) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(text);
  b->setCheckable(checkable);
  b->setAutoRaise(false);
  return b;
}

inline QLabel* label(QWidget* parent, const QString& text, const QString& name = QString()) {
  auto* l = new QLabel(text, parent);
  if (!name.isEmpty()) l->setObjectName(name);
  return l;
}

}  // namespace rcx_form_controls
